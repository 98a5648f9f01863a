// Stylvane, the style editor program: it shows the main dialog once and ends
// when the dialog closes.
#include "editor/stylvane_app.h"
#include "platform/program_options.h"

// Built before main() runs, so the language table, which the constructor loads, is ready even when
// the command line is refused. AfxWinMain() works on this object.
CStylvaneApp theApp;

namespace {

const platform::SProgramUsage kUsage{
    "Stylvane",
    "",
    "The style editor: its About, Macro View, Flow View and NSD View pages edit\n"
    "the styles of the Color folder beside the program, with live previews of\n"
    "the sample sources there, and write the style files the views read.\n"
    "\n"
    "It has a window, and here no screen and no user: run by hand it shows its\n"
    "dialog, finds no one at it and ends, changing nothing. Its tests play the\n"
    "user; with PLOTRA_PICTURES=FOLDER they leave pictures of every page there.",
    {},
    "The exit code is 0, and 2 for a wrong command line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  // A value here is the exit code of a run that ends at once, before any window is made.
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  // Options are handled above; any plain argument left over is an error, and the message names the
  // first one.
  if (!arguments.operands().empty())
    return platform::usageError(kUsage.name, "takes no arguments, not \"" + arguments.operands().front() + "\"");
  return AfxWinMain();
}
