// One token of a source file. The file's token vector owns its tokens and
// every token owns its text, or refers to a text its file's token store
// keeps for as long as the vector (see CTokenStore).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontend/token_type.h"
#include "frontend/unit_memory.h"

struct SToken {
  // The scanner's line count when the token was matched (from 1). The count
  // has already taken in the line ends inside the match, so an ENDLINE carries
  // the number of the line after it.
  int32_t line = 0;
  int16_t type = 0;  // a TokenType code

  // An empty token: line and type 0, no text.
  SToken() = default;
  SToken(int32_t line, int32_t type, const char* text);
  // As above with a text of the given length (no NUL needed within it).
  SToken(int32_t line, int32_t type, const char* text, size_t length);
  // A copy of a token that owns or refers to its text owns a copy of it; a
  // copy of a borrowed token borrows the same text.
  SToken(const SToken& other) : line(other.line), type(other.type) {
    if (other.mode_ == kLocal || other.mode_ >= kBorrowed) {
      std::memcpy(storage_, other.storage_, sizeof storage_);
      mode_ = other.mode_;
    } else {
      assign(other.text(), other.textLength());
    }
  }
  SToken& operator=(const SToken& other);
  // The moves and the destructor are inline: the preprocessor's erasures
  // and the vectors' growth move tokens by the million.
  SToken(SToken&& other) noexcept { take(other); }
  SToken& operator=(SToken&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~SToken() { release(); }

  // Texts up to this length live in the token itself.
  static constexpr size_t kLocalTextLength = 8;

  // The token's NUL-terminated text in the system code page, or null. Only
  // the codes that carryText() have one (and a directive word the
  // preprocessor turned into a name).
  const char* text() const noexcept {
    if (mode_ == kLocal) return storage_;
    return mode_ == kNone ? nullptr : pointerText();
  }
  // Replaces the text with a fresh copy of value (null clears it).
  void setText(const char* value);

  // A token that refers to a NUL-terminated text it does not own: whoever
  // makes it keeps the text as long as the token and every token moved
  // from it. A copy owns a copy of the text, as with every token.
  static SToken referring(int32_t line, int32_t type, const char* text) noexcept {
    SToken token;
    token.line = line;
    token.type = static_cast<int16_t>(type);
    std::memcpy(token.storage_, &text, sizeof text);
    token.mode_ = kReferred;
    return token;
  }
  // A token with other's line, type and text, the text borrowed and not
  // copied: whoever makes it keeps other's text for as long as the token
  // and every copy or move of it, or calls keepText() first. Borrowing
  // costs no allocation, for the tokens a macro expansion passes around.
  static SToken borrowing(const SToken& other) noexcept {
    SToken token;
    token.line = other.line;
    token.type = other.type;
    std::memcpy(token.storage_, other.storage_, sizeof token.storage_);
    switch (other.mode_) {
      case kHeap: token.mode_ = kBorrowed; break;
      case kReferred: token.mode_ = kBorrowedReferred; break;
      default: token.mode_ = other.mode_; break;
    }
    return token;
  }
  // A borrowed text becomes the token's own again: a copy of it, or, when
  // it was borrowed from a token that refers to it, referred to as that
  // token does. Other tokens stay as they are.
  void keepText() {
    if (mode_ == kBorrowedReferred) {
      mode_ = kReferred;
    } else if (mode_ == kBorrowed) {
      const char* borrowed = pointerText();
      mode_ = kNone;
      assign(borrowed, std::strlen(borrowed));
    }
  }
  // A text referred to that has moved by distance bytes: the token follows.
  void followReferredText(std::ptrdiff_t distance) noexcept {
    if (mode_ != kReferred) return;
    const char* text = pointerText() + distance;
    std::memcpy(storage_, &text, sizeof text);
  }

 private:
  // A text of up to kLocalLength bytes lives in the token itself, so that
  // the short names and numbers that make up most texts (four in five in
  // the GoogleTest sources) cost no allocation when they are scanned, copied
  // into a macro expansion or freed, and a token stays 16 bytes; a longer
  // text is owned on the heap, or referred to, its pointer kept in the
  // first bytes of storage_.
  static constexpr size_t kLocalLength = kLocalTextLength;
  // A borrowed text (see borrowing) is read as a referred one is; the two
  // borrowed modes tell what keepText makes of it.
  enum : uint8_t { kNone = 0, kLocal = 1, kHeap = 2, kReferred = 3, kBorrowed = 4, kBorrowedReferred = 5 };

  char* pointerText() const noexcept {
    char* text;
    std::memcpy(&text, storage_, sizeof text);
    return text;
  }
  size_t textLength() const noexcept {
    const char* own = text();
    return own == nullptr ? 0 : std::strlen(own);
  }
  // Sets the text of a token that has none (null text: none).
  void assign(const char* value, size_t length);
  void release() noexcept {
    if (mode_ == kHeap) delete[] pointerText();
    mode_ = kNone;
  }
  void take(SToken& other) noexcept {
    line = other.line;
    type = other.type;
    std::memcpy(storage_, other.storage_, sizeof storage_);
    mode_ = other.mode_;
    other.mode_ = kNone;
  }

  uint8_t mode_ = kNone;
  char storage_[kLocalLength + 1];
};

static_assert(sizeof(SToken) == 16, "a token vector holds tokens by the million");

// A file's tokens; those of a small file on the unit heap with its units.
using TokenVector = std::vector<SToken, CUnitAllocator<SToken>>;
