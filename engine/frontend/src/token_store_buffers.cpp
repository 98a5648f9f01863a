// The loader's buffers, kept by each thread from file to file: the bytes of
// the file being read and the spare token vectors that files are loaded
// into, which a file's final tokens give back.
#include <iterator>
#include <utility>

#include "frontend/large_block.h"
#include "token_store_internal.h"

CTokenStore::SLoadBuffers& CTokenStore::loadBuffers() {
  thread_local SLoadBuffers buffers;
  return buffers;
}

TokenVector CTokenStore::spareVector() {
  std::vector<TokenVector>& spare = loadBuffers().spareTokens;
  TokenVector vector;
  if (!spare.empty()) {
    vector.swap(spare.back());
    spare.pop_back();
  }
  return vector;
}

void CTokenStore::releaseLoadBuffers() {
  SLoadBuffers& buffers = loadBuffers();
  std::vector<TokenVector>().swap(buffers.spareTokens);
  std::string().swap(buffers.bytes);
}

void CTokenStore::recycle(TokenVector&& vector) {
  std::vector<TokenVector>& spare = loadBuffers().spareTokens;
  TokenVector recycled(std::move(vector));
  recycled.clear();
  if (recycled.capacity() != 0 && recycled.capacity() <= SLoadBuffers::kSpareTokens &&
      spare.size() < SLoadBuffers::kSpareVectors)
    spare.push_back(std::move(recycled));
}

void CTokenStore::settle() {
  const size_t size = tokens.size();
  if (tokens.capacity() > SLoadBuffers::kSpareTokens) {
    // A large file keeps its vector: the pages of its room beyond the
    // tokens, which the pass may have touched, go back to the kernel
    // instead of the tokens moving to a vector of their size.
    giveBackPages(tokens.data() + size, (tokens.capacity() - size) * sizeof(SToken));
    return;
  }
  if (tokens.capacity() == size) return;
  TokenVector settled;
  settled.reserve(size);
  populatePages(settled.data(), size * sizeof(SToken));
  settled.insert(settled.end(), std::make_move_iterator(tokens.begin()), std::make_move_iterator(tokens.end()));
  tokens.swap(settled);
  recycle(std::move(settled));
}
