#include "parser/detail_records.h"

// A file holds a record for every variable, parameter and function it
// declares: their size is much of what an analysis keeps.
static_assert(sizeof(SDeclaration) <= 64 && sizeof(SFunctionDeclaration) <= 64 && sizeof(SParameter) <= 24);

struct CFurtherDeclarators::SBlock : SUnitHeapObject {
  DeclarationList declarations;
};

void CFurtherDeclarators::SBlockDeleter::operator()(SBlock* block) const noexcept { delete block; }

CFurtherDeclarators::CFurtherDeclarators(const CFurtherDeclarators& other) { *this = other; }

CFurtherDeclarators& CFurtherDeclarators::operator=(const CFurtherDeclarators& other) {
  if (this == &other) return *this;
  if (other.empty()) {
    block_.reset();
  } else {
    std::unique_ptr<SBlock, SBlockDeleter> copy(new SBlock);
    copy->declarations = other.block_->declarations;
    block_ = std::move(copy);
  }
  return *this;
}

CFurtherDeclarators::~CFurtherDeclarators() = default;

size_t CFurtherDeclarators::size() const noexcept { return block_ != nullptr ? block_->declarations.size() : 0; }

SDeclaration* CFurtherDeclarators::begin() noexcept {
  return block_ != nullptr ? block_->declarations.data() : nullptr;
}

const SDeclaration* CFurtherDeclarators::begin() const noexcept {
  return block_ != nullptr ? block_->declarations.data() : nullptr;
}

void CFurtherDeclarators::push_back(SDeclaration declaration) {
  if (block_ == nullptr) block_.reset(new SBlock);
  block_->declarations.push_back(std::move(declaration));
}
