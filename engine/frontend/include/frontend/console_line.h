// The front end's console lines go to the standard output stream whole, in
// one write each, so that lines of engines working at the same time never
// cut into one another. Each line says in words what it reports and names
// the file it concerns, in the host's own form.
//
// A thread that analyses one of a pass's files beside others holds its
// lines back (CHeldConsole), and the pass writes them in the order of the
// project's files, as a pass on one thread would.
#pragma once

#include <string>
#include <vector>

// Writes the text and a line end as one write.
void writeConsoleLine(const std::string& text);
// Writes the text as it stands (a part of a line).
void writeConsoleText(const std::string& text);

// A path of the engine (Windows form) as the host writes it; the path as it
// stands when the host has no form for it.
std::string consolePath(const std::string& windowsPath);

// While it lives, what the thread writes to the console goes to `into`,
// each write as one text.
class CHeldConsole {
 public:
  explicit CHeldConsole(std::vector<std::string>& into);
  ~CHeldConsole();
  CHeldConsole(const CHeldConsole&) = delete;
  CHeldConsole& operator=(const CHeldConsole&) = delete;

 private:
  std::vector<std::string>* before_;
};

// Writes texts held back, in their order.
void writeHeldConsole(const std::vector<std::string>& texts);
