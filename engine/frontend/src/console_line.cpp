#include "frontend/console_line.h"

#include <iostream>

void writeConsoleLine(const std::string& text) {
  const std::string line = text + "\n";
  std::cout << line << std::flush;
}
