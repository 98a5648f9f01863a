// The token stores: each store in the registry by the address of its vector,
// through which a unit finds its file's path and its packed tokens, and the
// packing of a store's tokens once their analysis is done.
#include "frontend/token_store.h"

#include <algorithm>

#include <atomic>
#include <cstring>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "frontend/large_block.h"
#include "frontend/unit_text.h"
#include "token_store_internal.h"

namespace {

// Every store by the address of its vector: a unit finds its file's path
// there (the code model keeps none of its own), and its token pointer the
// store whose stream holds its tokens. Made once and never destroyed:
// stores may end after the library's statics.
struct SStores {
  struct SEntry {
    CTokenStore* store;
    bool hasStream;  // its stream holds the tokens of the (then empty) vector
  };
  std::mutex mutex;
  std::unordered_map<const TokenVector*, SEntry> stores;
};
SStores& stores() {
  static SStores* const all = new SStores;
  return *all;
}
// The stores with a stream: while there are none, an empty vector needs
// no lookup.
std::atomic<size_t> packedStoreCount{0};

// A store whose stream no longer holds the tokens of its vector.
void forgetPackedAt(const TokenVector* vector) {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.stores.at(vector).hasStream = false;
  packedStoreCount.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace

void notePacked(const TokenVector* vector) {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.stores.at(vector).hasStream = true;
  packedStoreCount.fetch_add(1, std::memory_order_relaxed);
}

CTokenStore::CTokenStore() {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.stores.emplace(&tokens, SStores::SEntry{this, false});
}

std::string storePathOf(const TokenVector* vector) {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.stores.find(vector);
  return found == all.stores.end() ? std::string() : found->second.store->path;
}

const std::vector<SMacroUse>* macroUsesOf(const TokenVector* vector) {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.stores.find(vector);
  return found == all.stores.end() ? nullptr : &found->second.store->macroUses;
}

SCallRange widenToCalls(const std::vector<SMacroUse>& uses, int first, int last) {
  SCallRange range{first, last, false, false};
  if (first < 0 || last < 0) return range;
  auto startingAfter = [&](uint32_t index) {
    return std::upper_bound(uses.begin(), uses.end(), index,
                            [](uint32_t value, const SMacroUse& use) { return value < use.first; });
  };
  const auto at = static_cast<uint32_t>(first);
  for (auto use = startingAfter(at); use != uses.begin();) {
    --use;
    if (use->end <= at && !(use->first == use->end && use->first == at)) break;
    range.first = std::min(range.first, static_cast<int>(use->first));
    range.widenedFirst = true;
  }
  const auto end = static_cast<uint32_t>(last);
  if (auto holding = startingAfter(end); holding != uses.begin() && end < std::prev(holding)->end) {
    range.last = std::max(range.last, static_cast<int>(std::prev(holding)->end) - 1);
    range.widenedLast = true;
  }
  return range;
}

std::vector<const TokenVector*> storeVectorsOfPath(const std::string& lowerPath) {
  std::vector<const TokenVector*> vectors;
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  for (const auto& [vector, entry] : all.stores)
    if (entry.store->path.size() == lowerPath.size() && toLowerCopy(entry.store->path) == lowerPath)
      vectors.push_back(vector);
  return vectors;
}

CTokenStore::~CTokenStore() {
  if (stream_ != nullptr && stream_->out != nullptr) freeUnitMemory(stream_->out, stream_->room);
  forgetPacked();
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.stores.erase(&tokens);
}

void CTokenStore::pack() {
  if (packedNow_) return;
  if (packed_ == nullptr) {
    if (tokens.empty()) return;
    const size_t count = tokens.size();
    token_codec::CStreamRoom encoded(token_codec::streamRoomFor(count));
    const char* givenBack = reinterpret_cast<const char*>(tokens.data());
    unsigned char* out = token_codec::encodeFile(tokens.data(), count, encoded.data(), [&](size_t upTo) {
      if (!encoded.mapped()) return;
      const char* passed = reinterpret_cast<const char*>(tokens.data() + upTo);
      if (passed > givenBack) giveBackPages(givenBack, static_cast<size_t>(passed - givenBack)), givenBack = passed;
    });
    std::memset(out, 0, token_codec::kPadding);
    out += token_codec::kPadding;
    // The tokens go before the stream is copied out.
    TokenVector().swap(tokens);
    packedSize_ = static_cast<size_t>(out - encoded.data());
    std::tie(packed_, packedRoom_) = encoded.keep(packedSize_);
    count_ = count;
    notePacked(&tokens);
  }
  TokenVector().swap(tokens);
  packedNow_ = true;
}

void CTokenStore::unpack() {
  if (!packedNow_) return;
  TokenVector decoded(count_);
  token_codec::decodeFile(packed_, count_, decoded.data());
  tokens.swap(decoded);
  packedNow_ = false;
  ++unpacks_;
}

void CTokenStore::forgetPacked() {
  if (packed_ == nullptr) return;
  forgetPackedAt(&tokens);
  freeUnitMemory(packed_, packedRoom_);
  packed_ = nullptr;
  packedSize_ = packedRoom_ = 0;
  count_ = 0;
  packedNow_ = false;
}

namespace {

CTokenStore* storeWithStream(const TokenVector* vector) {
  if (packedStoreCount.load(std::memory_order_relaxed) == 0) return nullptr;
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.stores.find(vector);
  return found != all.stores.end() && found->second.hasStream ? found->second.store : nullptr;
}

}  // namespace

void unpackTokensAt(const TokenVector* vector) {
  if (CTokenStore* store = storeWithStream(vector)) store->unpack();
}

void repackTokensAt(const TokenVector* vector) {
  if (CTokenStore* store = storeWithStream(vector)) store->pack();
}

int notedLineAt(const TokenVector* vector, const CSourceUnit& unit) {
  SStores& all = stores();
  std::lock_guard<std::mutex> lock(all.mutex);
  const auto found = all.stores.find(vector);
  if (found == all.stores.end() || !found->second.store->notes.taken()) return -1;
  const uint32_t noted = found->second.store->notes.find(&unit, CTokenNotes::kLineTopic);
  return noted == 0 ? -1 : static_cast<int>(noted - 1);
}
