// The engine's message lookup, which console lines of the front end begin
// with. It is defined once, by the engine host (the style editor's build
// brings its own); a program that links the front end links one of them.
#pragma once

#include <string>

std::string logPrefix(int number);
