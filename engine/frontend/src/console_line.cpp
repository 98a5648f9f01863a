/*
 * Sends console text to standard output or, while a CHeldConsole stands on the calling thread, to
 * its vector, which writeHeldConsole() can write out later.
 */
#include "frontend/console_line.h"

#include <iostream>

#include "platform/paths.h"

namespace {

thread_local std::vector<std::string>* held = nullptr;

void write(const std::string& text) {
  if (held != nullptr) {
    held->push_back(text);
    return;
  }
  std::cout << text << std::flush;
}

}  // namespace

void writeConsoleLine(const std::string& text) { write(text + "\n"); }

void writeConsoleText(const std::string& text) { write(text); }

std::string consolePath(const std::string& windowsPath) {
  return platform::printableText(platform::toHostPath(windowsPath).value_or(windowsPath));
}

// The earlier target is kept for the destructor, so holders nest and must end in reverse order.
CHeldConsole::CHeldConsole(std::vector<std::string>& into) : before_(held) { held = &into; }

CHeldConsole::~CHeldConsole() { held = before_; }

void writeHeldConsole(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) write(text);
}
