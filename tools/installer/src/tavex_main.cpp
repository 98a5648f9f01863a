// Tavex80 and Tavex90, the package installers for Visual Studio 2005 and
// 2008: one source, built once for each.
#include "installer.h"

int main(int argc, char** argv) {
#if defined(TAVEX_VS90)
  return runInstaller(kTavex90, argc, argv);
#else
  return runInstaller(kTavex80, argc, argv);
#endif
}
