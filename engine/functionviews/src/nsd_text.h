// The texts of the Nassi-Shneiderman diagram's captions: token texts of
// source units, and cuts that never split a character of the UTF-8 source
// text.
#pragma once

#include <string>
#include <vector>

namespace nsd_text {

// The byte position at or before the given one where a character begins.
size_t boundary(const std::string& text, size_t position);
// The text up to that boundary.
std::string prefix(const std::string& text, size_t bytes);
// The byte end of each character, in order.
std::vector<size_t> characterEnds(const std::string& text);

// Where the labels of one switch's cases part: for each, the position of
// the first character it shares with no other label (its length when
// another label begins with all of it), and the start, at or before it, of
// the word it falls in (after a character that is no letter or digit, or at
// a capital after a small letter), from which the label shows what sets it
// apart. A label of its own has 0 for both.
struct SLabelPart {
  size_t word = 0;
  size_t differs = 0;
};
std::vector<SLabelPart> labelParts(const std::vector<std::string>& labels);
// A label cut from its part's word to at least `keep` bytes and to its
// first differing character, each cut end marked by ".."; the whole label
// when the cut would be no shorter.
std::string cutLabel(const std::string& label, const SLabelPart& part, size_t keep);

}  // namespace nsd_text
