// Writes the engine library's version script from its template and the flat
// API's list: the template's line holding only @FLAT_API@ becomes one quoted
// C++ signature a line per export, as the linker spells the name it matches
// ("PlotraDrawByHDC(HDC__*, int, int, int, int)"). The spelling is the
// compiler's own, read from each declaration's type, so the script always
// names what the library defines.
//
// Usage: export_map_writer <template> <output file>
#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "host/plotra_api.h"

namespace {

// "name(parameter types)" of a function type read from its type_info.
std::string signature(const char* name, const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  if (status != 0 || demangled == nullptr) return std::string();
  const std::string text(demangled.get());  // "void (HDC__*, int)"
  const size_t open = text.find('(');
  return open == std::string::npos ? std::string() : name + text.substr(open);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: export_map_writer <template> <output file>\n";
    return 2;
  }
  std::vector<std::string> exports;
#define PLOTRA_EXPORT(result, name, parameters, arguments) exports.push_back(signature(#name, typeid(name)));
#define PLOTRA_EXPORT_BY_HAND(result, name, parameters) exports.push_back(signature(#name, typeid(name)));
#include "host/flat_api.def"
#undef PLOTRA_EXPORT
#undef PLOTRA_EXPORT_BY_HAND
  if (std::find(exports.begin(), exports.end(), std::string()) != exports.end()) {
    std::cerr << "export_map_writer: a signature could not be read\n";
    return 1;
  }
  std::sort(exports.begin(), exports.end());

  std::ifstream in(argv[1]);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  bool placed = false;
  for (std::string line; std::getline(in, line);) {
    const size_t marker = line.find_first_not_of(' ');
    if (marker == std::string::npos || line.compare(marker, std::string::npos, "@FLAT_API@") != 0) {
      out << line << '\n';
      continue;
    }
    const std::string indent = line.substr(0, marker);
    for (const std::string& name : exports) out << indent << '"' << name << "\";\n";
    placed = true;
  }
  out.close();
  if (!in.eof() || !placed || !out) {
    std::cerr << "export_map_writer: cannot write " << argv[2] << " from " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
