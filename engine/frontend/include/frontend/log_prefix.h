// The engine's message lookup, which console lines of the front end begin
// with. The front end defines it (log_prefix.cpp); the style editor's build
// brings its own, from its language texts.
#pragma once

#include <string>

std::string logPrefix(int number);
