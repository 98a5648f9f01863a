#include "frontend/console_line.h"

#include <iostream>

#include "platform/paths.h"

void writeConsoleLine(const std::string& text) {
  const std::string line = text + "\n";
  std::cout << line << std::flush;
}

std::string consolePath(const std::string& windowsPath) {
  return platform::printableText(platform::toHostPath(windowsPath).value_or(windowsPath));
}
