#pragma once

#include <string>

// The one test of a C/C++ source path that every file event uses: the path
// ends in ".cpp", ".cc" or ".c", in any case. Headers are not sources.
bool isCppSourceFile(const std::string& path);
