// Tavex80 and Tavex90, the package installers for Visual Studio 2005 and
// 2008: one source, built once for each.
#include <string>
#include <vector>

#include "installer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
#if defined(TAVEX_VS90)
  return runInstaller(kTavex90, arguments, runningProgramFile());
#else
  return runInstaller(kTavex80, arguments, runningProgramFile());
#endif
}
