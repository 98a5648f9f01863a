// The language a source file is read in, which decides the macros a
// compiler predefines for it (__cplusplus, or __STDC_VERSION__).
#pragma once

#include <cstdint>
#include <string>

enum class SourceLanguage : uint8_t { Cpp, C };

// A project file's language by its name, as compilers take it: a name that
// ends in .c (in any case) is C, every other name C++.
SourceLanguage languageOfPath(const std::string& path);
