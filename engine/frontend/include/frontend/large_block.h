// Blocks of memory that one file's analysis fills from start to end once,
// such as the bytes and the token vector of a file or a block's list of
// units. Every first touch of a page costs a fault: a block about to be
// filled is mapped in one call instead, and the kernel is asked to back a
// block of several megabytes with huge pages, a fault per 2 MB instead of
// per 4 KB.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

// Asks for huge pages over the part of the block that whole huge pages
// cover, when the block is large enough to hold a few; only advice, which
// changes nothing the block holds.
void adviseHugePages(const void* data, size_t bytes);

// Maps the whole pages within the block in one call, for a block about to
// be filled from start to end: one call instead of a page fault per page.
void populatePages(const void* data, size_t bytes);

// Gives the memory of the whole pages within the block back to the kernel:
// they read as zeros when next touched. For the part of a block past what it
// holds now, such as a vector's room beyond its elements.
void giveBackPages(const void* data, size_t bytes);

// Gives the whole free pages of the general heap back to the kernel: the
// allocator otherwise keeps the pages of the blocks freed below its top
// resident, for blocks of their sizes that may never come.
void giveBackFreeHeap();

// Gives the vector room for at least capacity elements, as reserve does,
// the new block advised, and the part the elements move into mapped, before
// they move.
template <class List>
void reserveLarge(List& vector, size_t capacity) {
  using T = typename List::value_type;
  if (capacity <= vector.capacity()) return;
  List larger;
  larger.reserve(capacity);
  adviseHugePages(larger.data(), larger.capacity() * sizeof(T));
  populatePages(larger.data(), vector.size() * sizeof(T));
  larger.insert(larger.end(), std::make_move_iterator(vector.begin()), std::make_move_iterator(vector.end()));
  vector.swap(larger);
}
