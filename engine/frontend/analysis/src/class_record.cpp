#include "analysis/class_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <unordered_map>

#include "frontend/analysis_context.h"
#include "frontend/source_unit.h"
#include "frontend/unit_text.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"

void CElementName::assign(std::string_view text) {
  handle_ = text.empty() ? 0 : token_text_pool::intern(text.data(), text.size());
}

std::ostream& operator<<(std::ostream& out, const CElementName& name) { return out << name.view(); }

void CSignatureText::assign(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) throw std::invalid_argument("a signature key holds no NUL");
  handle_ = text.empty() ? 0 : token_text_pool::intern(text.data(), text.size());
}

namespace {

void appendKeyByte(std::string& key, unsigned char byte) {
  if (byte <= 1) {
    key.push_back('\1');
    key.push_back(static_cast<char>(byte + 1));
  } else {
    key.push_back(static_cast<char>(byte));
  }
}

}  // namespace

std::string signatureBytes(std::string_view key) {
  std::string bytes;
  bytes.reserve(key.size());
  for (size_t i = 0; i < key.size(); ++i) {
    if (key[i] == '\1' && i + 1 < key.size()) bytes.push_back(static_cast<char>(key[++i] - 1));
    else bytes.push_back(key[i]);
  }
  return bytes;
}

// A count below 0xFF00 takes two bytes, high byte first; a larger one the
// byte 0xFF and four bytes. Either way a larger count sorts later.
void appendSignatureCount(std::string& key, size_t count) {
  if (count < 0xFF00) {
    appendKeyByte(key, static_cast<unsigned char>(count >> 8));
    appendKeyByte(key, static_cast<unsigned char>(count & 0xFF));
    return;
  }
  const auto wide = static_cast<uint32_t>(count > 0xFFFFFFFFu ? 0xFFFFFFFFu : count);
  appendKeyByte(key, 0xFF);
  for (int shift = 24; shift >= 0; shift -= 8) appendKeyByte(key, static_cast<unsigned char>((wide >> shift) & 0xFF));
}

// The code with its sign bit flipped, high byte first, so that the bytes sort
// as the signed codes do; a name adds its text and a NUL, which sorts the
// texts as strcmp does (a text holds no NUL).
void appendSignatureToken(std::string& key, const SToken& token) {
  const auto code = static_cast<uint16_t>(static_cast<uint16_t>(token.type) ^ 0x8000u);
  appendKeyByte(key, static_cast<unsigned char>(code >> 8));
  appendKeyByte(key, static_cast<unsigned char>(code & 0xFF));
  if (token.type != IDENTIFIER) return;
  const char* text = token.text();
  if (text == nullptr) text = "";
  // A name's bytes go in as they stand, a run at a time, but for the two a
  // key escapes (a name all but never holds a 1).
  const char* run = text;
  for (;; ++text) {
    const auto byte = static_cast<unsigned char>(*text);
    if (byte > 1) continue;
    key.append(run, text);
    if (byte == 0) break;
    appendKeyByte(key, byte);
    run = text + 1;
  }
  appendKeyByte(key, 0);
}

std::string signatureKey(const std::vector<std::vector<SToken>>& parameters) {
  std::string key;
  if (parameters.empty()) return key;
  appendSignatureCount(key, parameters.size());
  for (const std::vector<SToken>& parameter : parameters) {
    appendSignatureCount(key, parameter.size());
    for (const SToken& token : parameter) appendSignatureToken(key, token);
  }
  return key;
}

CFileNumberSet& CFileNumberSet::operator=(const CFileNumberSet& other) {
  if (this == &other) return *this;
  release();
  for (int number : other) insert(number);
  return *this;
}

bool CFileNumberSet::insert(int number) {
  if (count(number) != 0) return false;
  const size_t held = size();
  if (held == 0 && block() == nullptr) {
    slots_[0] = kOne;
    slots_[1] = number;
    return true;
  }
  SBlock* current = block();
  if (current == nullptr || current->size == current->room) {
    if (held >= UINT32_MAX / 2) throw std::length_error("file numbers of an element");
    const auto room = static_cast<uint32_t>(held < 2 ? 4 : held * 2);
    auto* grown = static_cast<SBlock*>(allocateUnitMemory(bytesFor(room)));
    std::copy(begin(), end(), numbers(grown));
    grown->size = static_cast<uint32_t>(held);
    grown->room = room;
    if (current != nullptr) freeUnitMemory(current, bytesFor(current->room));
    setBlock(grown);
    current = grown;
  }
  int* first = numbers(current);
  int* at = std::upper_bound(first, first + current->size, number);
  std::copy_backward(at, first + current->size, first + current->size + 1);
  *at = number;
  ++current->size;
  return true;
}

void CFileNumberSet::release() noexcept {
  if (SBlock* held = block()) freeUnitMemory(held, bytesFor(held->room));
  slots_[0] = slots_[1] = 0;
}

namespace {

// The user sets of every element that has some. Made once and never
// destroyed: elements may end after the library's statics. The sets of one
// model are written by the thread that builds it and read under its lock; the
// table's own lock keeps models on several threads apart.
struct SUsersTable {
  std::mutex mutex;
  std::unordered_map<const CClassRecord*, SClassUsers> sets;
};

SUsersTable& usersTable() {
  static SUsersTable* const table = new SUsersTable;
  return *table;
}

const SClassUsers& noUsers() {
  static const SClassUsers none;
  return none;
}

}  // namespace

CElementSet::~CElementSet() = default;

size_t CElementSet::hashOf(const SElementKey& key) {
  const size_t name = std::hash<std::string_view>()(key.name);
  return key.signature.empty() ? name : name ^ (std::hash<std::string_view>()(key.signature) * 0x9E3779B97F4A7C15ull);
}

void CElementSet::order() const {
  if (ordered_) return;
  std::sort(elements_.begin(), elements_.end(),
            [](const value_type& a, const value_type& b) { return CClassRecord::keyBefore(*a, *b); });
  // The set is read from here on, and grows seldom: the index that found
  // keys out of order goes back, then the array's spare room, which moves
  // the array (a model of a large file would hold the index and both
  // arrays at once the other way round).
  decltype(slots_)().swap(slots_);
  if (elements_.capacity() - elements_.size() > elements_.size() / 4) elements_.shrink_to_fit();
  ordered_ = true;
}

CElementSet::const_iterator CElementSet::find(const SElementKey& key) const {
  const_iterator from = begin();
  const_iterator to = end();
  const_iterator at = std::partition_point(from, to, [&key](const value_type& element) { return element->key() < key; });
  return at != to && !(key < (*at)->key()) ? at : to;
}

CElementSet::const_iterator CElementSet::find(const CClassRecord& key) const { return find(key.key()); }

void CElementSet::indexAt(uint32_t position) {
  const size_t mask = slots_.size() - 1;
  size_t slot = hashOf(elements_[position]->key()) & mask;
  while (slots_[slot] != 0) slot = (slot + 1) & mask;
  slots_[slot] = position + 1;
}

void CElementSet::indexKeys() {
  size_t room = 16;
  while (crowded(elements_.size(), room)) room *= 2;
  slots_.assign(room, 0);
  for (size_t position = 0; position < elements_.size(); ++position) indexAt(static_cast<uint32_t>(position));
}

CClassRecord* CElementSet::lookup(const SElementKey& key) {
  if (ordered_) {
    const auto at = std::partition_point(elements_.begin(), elements_.end(),
                                         [&key](const value_type& element) { return element->key() < key; });
    return at != elements_.end() && !(key < (*at)->key()) ? at->get() : nullptr;
  }
  if (slots_.empty()) indexKeys();
  const size_t mask = slots_.size() - 1;
  for (size_t slot = hashOf(key) & mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    CClassRecord* element = elements_[slots_[slot] - 1].get();
    if (element->hasKey(key)) return element;
  }
  return nullptr;
}

std::pair<CClassRecord*, bool> CElementSet::insert(std::unique_ptr<CClassRecord> element) {
  if (CClassRecord* found = lookup(element->key())) return {found, false};
  return {addMissing(std::move(element)), true};
}

CClassRecord* CElementSet::addMissing(std::unique_ptr<CClassRecord> element) {
  if (elements_.size() >= UINT32_MAX - 1) throw std::length_error("elements of one scope");
  // Elements that come in order (a hand-made model, a copy) keep the array
  // in order; the first that does not starts the index.
  const bool stillOrdered = ordered_ && (elements_.empty() || CClassRecord::keyBefore(*elements_.back(), *element));
  elements_.push_back(std::move(element));
  CClassRecord* added = elements_.back().get();
  if (stillOrdered) return added;
  if (ordered_) {
    ordered_ = false;
    indexKeys();
  } else {
    if (crowded(elements_.size(), slots_.size())) indexKeys();
    else indexAt(static_cast<uint32_t>(elements_.size() - 1));
  }
  return added;
}

CClassRecord* CElementSet::addInOrder(std::unique_ptr<CClassRecord> element) {
  if (!ordered_ || elements_.size() >= UINT32_MAX - 1) return addMissing(std::move(element));
  const auto at = std::partition_point(elements_.begin(), elements_.end(), [&element](const value_type& standing) {
    return CClassRecord::keyBefore(*standing, *element);
  });
  return elements_.insert(at, std::move(element))->get();
}

CClassRecord::CClassRecord(std::string_view name, int kind) : name(name), kind(kind) {}

CClassRecord::CClassRecord(const CClassRecord& other) { copyFrom(other); }

CClassRecord& CClassRecord::operator=(const CClassRecord& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

std::string CClassRecord::declarationFile(size_t i) const { return declarations[i]->filePath(); }

std::string CClassRecord::definitionFile(size_t i) const { return definitions[i]->filePath(); }

CFileNumberSet CClassRecord::fileNumbers(const CAnalysisContext& context) const {
  CFileNumberSet numbers;
  for (const UnitPointerList* units : {&declarations, &definitions})
    for (const CSourceUnit* unit : *units)
      if (const int number = context.fileNumber(toLowerCopy(unit->filePath())); number >= 0) numbers.insert(number);
  return numbers;
}

bool CClassRecord::hasUnitIn(const std::vector<const TokenVector*>& vectors) const {
  for (const UnitPointerList* units : {&declarations, &definitions})
    for (const CSourceUnit* unit : *units)
      if (std::find(vectors.begin(), vectors.end(), unit->tokenVector.held()) != vectors.end()) return true;
  return false;
}

const SClassUsers& CClassRecord::users() const {
  if (!hasUsers) return noUsers();
  SUsersTable& table = usersTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  return table.sets.at(this);
}

SClassUsers& CClassRecord::editUsers() {
  SUsersTable& table = usersTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  hasUsers = true;
  return table.sets[this];
}

void CClassRecord::clearUsers() {
  if (!hasUsers) return;
  SUsersTable& table = usersTable();
  std::lock_guard<std::mutex> lock(table.mutex);
  table.sets.erase(this);
  hasUsers = false;
}

void CClassRecord::copyFrom(const CClassRecord& other) {
  name = other.name;
  kind = other.kind;
  isTemplate = other.isTemplate;
  shown = other.shown;
  declarations = other.declarations;
  definitions = other.definitions;
  clearUsers();
  parent = other.parent;
  signature = other.signature;
  indexedParameters = other.indexedParameters;
  if (other.children == nullptr) {
    children.reset();
    return;
  }
  auto copy = std::make_unique<ClassRecordSet>();
  for (const auto& child : *other.children) copy->insert(std::make_unique<CClassRecord>(*child));
  children = std::move(copy);
}
