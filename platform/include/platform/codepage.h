// Code pages. The system code page is UTF-8: CP_ACP and CP_UTF8 mean the same.
#pragma once

#include <string>

#include "platform/win32.h"

namespace platform {

// UTF-16 (little- or big-endian bytes, no byte-order mark) to UTF-8. A lone
// surrogate becomes '?' and sets *usedDefault. An odd last byte is dropped.
std::string utf16leToUtf8(const char* bytes, size_t count, bool* usedDefault = nullptr);
std::string utf16beToUtf8(const char* bytes, size_t count, bool* usedDefault = nullptr);
std::string utf16ToUtf8(const std::u16string& text, bool* usedDefault = nullptr);

// UTF-8 to UTF-16; each invalid byte becomes U+FFFD.
std::u16string utf8ToUtf16(const std::string& text);

// Decodes one character of UTF-8 at text[pos]; returns its code point and
// advances pos. An invalid byte gives U+FFFD and advances one byte.
char32_t decodeUtf8(const std::string& text, size_t& pos);

}  // namespace platform

// Win32 semantics: cbMultiByte / cchWideChar of -1 means NUL-terminated, and
// the NUL is converted and counted. A zero output size asks for the size
// needed. Returns the count written (or needed), 0 on failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int cbMultiByte,
                        LPWSTR wideChar, int cchWideChar);
// Characters that cannot be converted (lone surrogates) become defaultChar
// ('?' when null) and set *usedDefaultChar.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int cchWideChar,
                        LPSTR multiByte, int cbMultiByte, LPCSTR defaultChar,
                        BOOL* usedDefaultChar);
