/*
 * Shortens UTF-8 labels to the part that tells them apart, using byte positions moved back to
 * character starts. labelParts compares each label with its neighbours in sorted order and steps
 * back to a word start. cutLabel then takes one label with its part and builds the shortened text.
 * No state is kept between calls.
 */
#include "nsd_text.h"

#include <algorithm>
#include <numeric>

namespace nsd_text {

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Letters and digits, and every byte of a character beyond ASCII.
bool wordByte(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '$';
}

bool wordStart(const std::string& text, size_t at) {
  // True at 0 ends the backward walk in labelParts before word - 1 could wrap around.
  if (at == 0 || at >= text.size()) return true;
  const char before = text[at - 1], here = text[at];
  if (!wordByte(before)) return true;
  return here >= 'A' && here <= 'Z' && before >= 'a' && before <= 'z';
}

size_t commonPrefix(const std::string& a, const std::string& b) {
  const auto [ai, bi] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<size_t>(ai - a.begin());
}

}  // namespace

size_t boundary(const std::string& text, size_t position) {
  if (position >= text.size()) return text.size();
  while (position > 0 && continuationByte(text[position])) --position;
  return position;
}

std::string prefix(const std::string& text, size_t bytes) { return text.substr(0, boundary(text, bytes)); }

std::vector<size_t> characterEnds(const std::string& text) {
  std::vector<size_t> ends;
  for (size_t i = 1; i <= text.size(); ++i)
    if (i == text.size() || !continuationByte(text[i])) ends.push_back(i);
  return ends;
}

std::vector<SLabelPart> labelParts(const std::vector<std::string>& labels) {
  std::vector<SLabelPart> parts(labels.size());
  // A label shares most with one of its neighbours in sorted order.
  std::vector<size_t> order(labels.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&labels](size_t a, size_t b) { return labels[a] < labels[b]; });
  for (size_t k = 0; k < order.size(); ++k) {
    const std::string& label = labels[order[k]];
    size_t shared = 0;
    if (k > 0) shared = std::max(shared, commonPrefix(label, labels[order[k - 1]]));
    if (k + 1 < order.size()) shared = std::max(shared, commonPrefix(label, labels[order[k + 1]]));
    // Two different characters can share their leading bytes, so the byte count may end inside
    // one.
    shared = boundary(label, shared);
    // A label that another one begins with is set apart by its last word.
    size_t word = label.empty() ? 0 : std::min(shared, boundary(label, label.size() - 1));
    while (!wordStart(label, word)) word = boundary(label, word - 1);
    // "kRed" and "kRose" share 2 bytes; a word starts at 1, before the capital, so both get {1,
    // 2}. Equal labels get their full length as differs.
    parts[order[k]] = {word, shared};
  }
  return parts;
}

std::string cutLabel(const std::string& label, const SLabelPart& part, size_t keep) {
  const size_t from = std::min(part.word, label.size());
  // The + 1 takes in the first differing byte even when keep is small; the loop then completes its
  // character.
  size_t end = std::max(from + keep, part.differs + 1);
  while (end < label.size() && continuationByte(label[end])) ++end;
  end = std::min(end, label.size());
  std::string cut = (from > 0 ? ".." : "") + label.substr(from, end - from) + (end < label.size() ? ".." : "");
  // The dots count too: "kRose" with {1, 2} and keep 3 gives "..Ros..", 7 bytes against 5, so the
  // whole label is returned.
  return cut.size() < label.size() ? cut : label;
}

}  // namespace nsd_text
