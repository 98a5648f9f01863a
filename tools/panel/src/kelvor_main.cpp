// Kelvor, the add-in control panel program: it shows the panel once and ends
// when the panel closes.
#include "panel/kelvor_app.h"
#include "platform/program_options.h"

// AfxWinMain takes no argument that names the application, so the object must already exist when
// main calls it; a global is constructed before main begins.
CKelvorApp theApp;

namespace {

const platform::SProgramUsage kUsage{
    "Kelvor",
    "",
    "The control panel: switches the add-ins of Corvexa on and off for each IDE\n"
    "(Developer Studio 5 and 6, Visual Studio .NET 2002 and 2003) in the\n"
    "registry, where their set-up left them.\n"
    "\n"
    "It has a window, and here no screen and no user: run by hand it shows the\n"
    "panel, finds no one at it and ends, changing nothing. The registry is the\n"
    "file $PLOTRA_REGISTRY, else registry.db in the user's data folder\n"
    "($XDG_DATA_HOME/plotra, else ~/.local/share/plotra); when there is none, no\n"
    "add-in is registered, the panel has nothing to switch and makes none.",
    {},
    "The exit code is 0, 1 when the registry cannot be used and 2 for a wrong\n"
    "command line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  // A filled optional ends the run here with the code it holds. The optional itself is tested, not
  // its number, so an end with code 0 also stops before the panel.
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  // Only the first operand is quoted, however many were given.
  if (!arguments.operands().empty())
    return platform::usageError(kUsage.name, "takes no arguments, not \"" + arguments.operands().front() + "\"");
  return AfxWinMain();
}
