#include "frontend/token.h"

#include <cstring>

SToken::SToken(int32_t line, int32_t type, const char* text) : line(line), type(static_cast<int16_t>(type)) {
  if (text != nullptr) assign(text, std::strlen(text));
}

SToken::SToken(int32_t line, int32_t type, const char* text, size_t length) : line(line), type(static_cast<int16_t>(type)) {
  assign(text, length);
}

void SToken::assign(const char* value, size_t length) {
  if (value == nullptr) return;
  char* target = storage_;
  if (length > kLocalLength) {
    target = new char[length + 1];
    std::memcpy(storage_, &target, sizeof target);
  }
  std::memcpy(target, value, length);
  target[length] = '\0';
  mode_ = length > kLocalLength ? kHeap : kLocal;
}

SToken& SToken::operator=(const SToken& other) {
  if (this == &other) return *this;
  SToken copy(other);  // copy first: a failed allocation keeps the old text
  *this = std::move(copy);
  return *this;
}

void SToken::setText(const char* value) {
  SToken copy(line, type, value);
  *this = std::move(copy);
}
