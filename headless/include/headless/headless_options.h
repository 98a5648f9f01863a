// The command line of the headless IDE host and the plan it makes from it:
// which solution to open, and which views to render, each with its file,
// caret line and picture. Plain C++ over host paths; nothing here loads the
// engine, so that a wrong command line is answered at once.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace headless {

// A view by number ("3") or by name without regard to case, spaces and
// dashes ("Function Flow", "function-flow"); nullopt for anything else.
std::optional<int> viewByName(const std::string& text);

struct SHeadlessOptions {
  std::string solution;  // .sln, .vcproj, .dsw or .dsp; empty: the bundled sample
  std::optional<int> view;
  std::string file;
  std::optional<int> line;
  int width = 1000;
  int height = 760;
  bool sizeGiven = false;  // else the window grows to the view's content height
  std::string out;  // a folder, or one .png file for one view
  std::optional<std::pair<int, int>> click;
  int timeoutSeconds = 120;
  std::string registry;  // empty: a temporary registry of the run's own
  int ratio = 0;  // the function views' zoom ratio, 1, 4 or 16; 0: as the settings say
  // Predefined words ("NAME" or "NAME=VALUE") and include folders for this
  // run, before those of the settings.
  std::vector<std::string> defines;
  std::vector<std::string> includes;
  std::string model;  // where the Macro views' model is written; empty: nowhere
  std::string configuration;  // the project's configuration to analyse; empty: its default
  std::string shapes;  // where a function view's shapes are written; empty: nowhere
  bool help = false;
  bool version = false;
};

// Reads the arguments (without the program name): "--name value" or
// "--name=value". False with a message that names the argument at fault.
bool parseArguments(const std::vector<std::string>& arguments, SHeadlessOptions& options, std::string& error);

std::string usageText(const std::string& program);

// One picture: a view with the file it shows and the caret line the
// function views follow (0: none).
struct SViewJob {
  int type = 0;
  std::string file;  // absolute host path; empty for the project views
  int line = 0;
  std::string function;  // the function the caret is in, when known
  std::string picture;  // absolute host path of the PNG
};

struct SHeadlessPlan {
  std::string solution;  // absolute host path
  std::vector<SViewJob> jobs;
  int width = 0;
  int height = 0;
  // The largest height and width the window grows to for a taller or wider
  // view; 0: it keeps its size.
  int fitHeight = 0;
  int fitWidth = 0;
  std::optional<std::pair<int, int>> click;
  int timeoutSeconds = 0;
  // The program's start: the time limit is wall time from it.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::string registry;
  // The zoom ratio both function views draw at, their flow chart's cells
  // widened to their texts, in the run's own settings; 0: the settings as
  // they are.
  int ratio = 0;
  // The run's own predefined words and include folders (absolute host
  // paths), put first among the common words and into the first include
  // list, which the run's settings select.
  std::vector<std::string> defines;
  std::vector<std::string> includes;
  // Where the Macro views' model goes once their pass is done (an absolute
  // host path); empty: nowhere.
  std::string model;
  // The project's configuration the views analyse; empty: its default.
  std::string configuration;
  // Where the shapes of the function view's function go once it is drawn
  // (an absolute host path); empty: nowhere.
  std::string shapes;
  // Whether the run changes its settings: it then works on a copy of the
  // named registry and its setting files.
  bool ownSettings() const { return ratio != 0 || !defines.empty() || !includes.empty(); }
};

// Makes the plan: the bundled sample's views when no solution, view or file
// is named, else the one view asked for. Checks that the solution and the
// file exist and that the view has what it needs. False with a message.
bool makePlan(const SHeadlessOptions& options, const std::string& sampleSolution, const std::string& currentFolder,
              SHeadlessPlan& plan, std::string& error);

// Whether the plan's solution and the files its views show can be read: a
// file that is there but cannot be read would give an empty picture and no
// word. False with a message that names the file and the reason.
bool checkReadable(const SHeadlessPlan& plan, std::string& error);

// The line of the first line of a text file that contains the text, counted
// from 1; 0 when none does.
int lineContaining(const std::string& path, const std::string& text);

}  // namespace headless
