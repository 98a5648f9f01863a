#include "frontend/token.h"

#include <cstring>

namespace {

char* copyText(const char* text) {
  if (text == nullptr) return nullptr;
  size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

SToken::SToken(int32_t line, int32_t type, const char* text)
    : line(line), type(type), text(copyText(text)) {}

SToken::SToken(int32_t line, int32_t type, const char* text, size_t length) : line(line), type(type) {
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  this->text = copy;
}

SToken::SToken(const SToken& other) : line(other.line), type(other.type), text(copyText(other.text)) {}

SToken& SToken::operator=(const SToken& other) {
  if (this == &other) return *this;
  char* copy = copyText(other.text);  // copy first: a failed allocation keeps the old text
  delete[] text;
  text = copy;
  line = other.line;
  type = other.type;
  return *this;
}

void SToken::setText(const char* value) {
  char* copy = copyText(value);
  delete[] text;
  text = copy;
}
