// Writes the parser generator's token vocabulary (the file its importVocab
// option reads) from the token table, so that the generated parser numbers
// its tokens exactly as the front end does.
//
// Usage: token_vocabulary <vocabulary name> <output file>
//
// The file holds the vocabulary's name on its first line and then one
// NAME=code line per code from 4 on; the generator predefines EOF (1) and
// NULL_TREE_LOOKAHEAD (3) itself. Plain names, without literal forms, keep
// the generated token-name table equal to the enumerator names.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "frontend/token_type.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: token_vocabulary <vocabulary name> <output file>\n";
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "// Token vocabulary of the C/C++ front end, written from token_table.def\n";
  out << argv[1] << "    // vocabulary name\n";
  for (int code = DECLARATION; code < kTokenTypeCount; ++code) out << tokenName(code) << '=' << code << '\n';
  out.close();
  if (!out) {
    std::cerr << "token_vocabulary: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
