/*
 * Turns command-line arguments into a checked plan of which views to render, from which sources
 * and into which pictures. parseArguments fills SHeadlessOptions from the text alone, with paths
 * still as the user wrote them. makePlan then makes those paths absolute, looks at the disk and
 * fills SHeadlessPlan in four steps, where the jobs need the solution and the pictures need the
 * jobs. checkReadable is a separate step for a finished plan and opens the files it names. These
 * steps report a wrong input by returning false with a message in error, and the first problem
 * ends the work.
 */
#include "headless/headless_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/setting_lines.h"
#include "host/view_names.h"
#include "platform/paths.h"

namespace headless {

namespace fs = std::filesystem;

namespace {

// Both ends are allowed for --size, so 100x8000 passes and 99x500 does not. kMaximumSide also
// bounds --click, but there it is exclusive because pixels count from 0: the largest coordinate is
// 7999.
constexpr int kMinimumSide = 100;
constexpr int kMaximumSide = 8000;
// The fit limits apply when the user gives no --size; with one, planSettings passes 0 in their
// place. usageText writes the 4000 out by hand, so it has to change together with these two.
constexpr int kMaximumFitHeight = 4000;
constexpr int kMaximumFitWidth = 4000;
// A day: longer waits are a mistake, and the wait in milliseconds must fit
// the host's counters.
constexpr int kMaximumTimeout = 86400;

// What the bundled sample shows in each view: the file, and for the
// function views the function whose body holds the caret, one with a loop,
// an if/else chain, a switch and returns from inside the loop.
struct SSampleView {
  // Also the key by which planJobs finds the row for a --view without a --file.
  int type;
  const char* file;  // inside the sample's src folder; null: none
  const char* function;  // null: none
  // Searched for as plain text by lineContaining, so it has to match the sample source character
  // for character, spaces included.
  const char* head;  // the text of the function's first line
};
// The order matters twice: the views are rendered in it, and a single --view takes the first row
// of its type. ACTIVE_FILE has two rows, so --view with that type shows inventory.cpp, while a run
// without options shows both files.
const SSampleView kSampleViews[] = {
    {ACTIVE_FILE, "inventory.cpp", nullptr, nullptr},
    {ACTIVE_FILE, "geometry.cpp", nullptr, nullptr},
    {MACRO_FILE, "inventory.cpp", nullptr, nullptr},
    {MACRO_PROJECT, "main.cpp", nullptr, nullptr},
    {FUNCTION_FLOW, "commands.cpp", "runScript", "int runScript("},
    {FUNCTION_NSD, "commands.cpp", "runScript", "int runScript("},
    {DODIR_IVAREZU, "main.cpp", nullptr, nullptr},
    {MACRO_RELATION, "geometry.cpp", nullptr, nullptr},
};

// The sample's view: its file, and the caret on the first line of its
// function's body.
SViewJob sampleJob(const SSampleView& view, const std::string& sampleSources) {
  // The picture name and the shapes check depend on these fields, so a function view carries its
  // function's name as well as the caret line.
  SViewJob job;
  job.type = view.type;
  job.file = (fs::path(sampleSources) / view.file).string();
  if (view.function != nullptr) {
    const int head = lineContaining(job.file, view.head);
    job.line = head > 0 ? head + 1 : 0;
    job.function = view.function;
  }
  return job;
}

// planJobs refuses these types unless they have a C/C++ source; the other types may run with an
// empty file.
bool isFileView(int type) {
  return type == ACTIVE_FILE || type == MACRO_FILE || type == FUNCTION_FLOW || type == FUNCTION_NSD;
}
// The views that show the project, whose pictures need no file in their name.
bool isProjectView(int type) { return type == MACRO_PROJECT || type == DODIR_IVAREZU || type == MACRO_RELATION; }

// Drops spaces, dashes and underscores and lowers the rest, so "Function Flow", "function-flow"
// and "FUNCTION_FLOW" all become "functionflow". The cast to unsigned char is needed because
// tolower is undefined for negative char values.
std::string folded(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lowers the text but not the ending, so the ending must be passed in lower case: "A.SLN" matches
// ".sln", but nothing would match ".SLN".
bool endsWithNoCase(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) return false;
  // The lengths were compared first, so the subtraction in the index cannot wrap below zero.
  for (size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + i])) != ending[i]) return false;
  return true;
}

bool isSourceFile(const std::string& path) {
  // Works on the file name without its folders and wants at least one character before the ending,
  // so "a.c" is a source and a file named just ".c" is not.
  const std::string name = fs::path(path).filename().string();
  for (const char* ending : {".cpp", ".cc", ".c"})
    if (name.size() > std::string(ending).size() && endsWithNoCase(name, ending)) return true;
  return false;
}

// Accepts a text that is a decimal integer from its first to its last character. from_chars skips
// no blanks and takes no plus sign, but it does take a minus, so callers check the range
// themselves.
std::optional<int> wholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [next, failure] = std::from_chars(text.data(), end, value);
  // "12a" stops before the end, and a number too large for int comes back as a failure; both give
  // no value instead of a partial one.
  if (failure != std::errc() || next != end || text.empty()) return std::nullopt;
  return value;
}

// "AxB" with a separator of the given character.
std::optional<std::pair<int, int>> numberPair(const std::string& text, char separator) {
  // Splits at the first separator, so "800x600x2" leaves "600x2" as the second half, which is no
  // whole number and fails the pair. The separator is matched exactly: "800X600" fails for 'x'.
  const size_t at = text.find(separator);
  if (at == std::string::npos) return std::nullopt;
  std::optional<int> first = wholeNumber(text.substr(0, at));
  std::optional<int> second = wholeNumber(text.substr(at + 1));
  if (!first || !second) return std::nullopt;
  return std::make_pair(*first, *second);
}

// Works on the text alone: "../lib/a.sln" from "/work/app" becomes "/work/lib/a.sln", whether or
// not it exists, and symbolic links are not followed. An empty path would turn into the current
// folder, so callers test for empty first where that means "not given".
std::string absolute(const std::string& path, const std::string& currentFolder) {
  fs::path given(path);
  if (given.is_relative()) given = fs::path(currentFolder) / given;
  return given.lexically_normal().string();
}

// The views by number and name; with a column, in lines of at most 80
// characters indented to it.
std::string viewList(size_t column = 0) {
  std::string text;
  // Counts the characters on the current line, starting from the indentation that the caller has
  // already written in front of the first item.
  size_t length = column;
  for (const SViewTypeName& view : kViewTypeNames) {
    const std::string item = std::to_string(view.type) + " \"" + view.caption + "\"";
    if (!text.empty()) {
      text += ",";
      ++length;
      // The comma just added is already in length; the two ones stand for the space before the
      // item and the comma that may follow it. With a 20-character item, a length of 58 gives
      // exactly 80 and stays on the line, while 59 gives 81 and moves to the next.
      if (column > 0 && length + 1 + item.size() + 1 > 80) {
        text += "\n" + std::string(column, ' ');
        // The new line holds just its indentation so far, and the item is counted below, as on a
        // line that was not broken.
        length = column;
      } else {
        text += " ";
        ++length;
      }
    }
    text += item;
    length += item.size();
  }
  return text;
}

// Builds names such as number-slug-commands-runScript.png. The file's stem keeps the two
// ACTIVE_FILE pictures of the sample apart, which would otherwise share one name and overwrite
// each other.
std::string pictureName(const SViewJob& job) {
  // Indexes the table by the view's number, so the rows of kViewTypeNames must stand in the order
  // of their types, and job.type must be within the range that viewByName enforces.
  std::string name = std::to_string(job.type) + "-" + kViewTypeNames[static_cast<size_t>(job.type)].slug;
  if (!isProjectView(job.type) && !job.file.empty()) name += "-" + fs::path(job.file).stem().string();
  if (!job.function.empty()) name += "-" + job.function;
  return name + ".png";
}

}  // namespace

// Tries the text as a number first and then as a caption. A number outside 0 to kActiveTypeCount -
// 1 ends the search at once, which keeps the result usable as an index into kViewTypeNames.
std::optional<int> viewByName(const std::string& text) {
  if (std::optional<int> number = wholeNumber(text)) {
    if (*number >= 0 && *number < kActiveTypeCount) return number;
    return std::nullopt;
  }
  // A text of nothing but spaces, dashes or underscores folds to an empty string; the test for
  // empty in the loop makes sure it names no view.
  const std::string wanted = folded(text);
  for (const SViewTypeName& view : kViewTypeNames)
    if (!wanted.empty() && folded(view.caption) == wanted) return view.type;
  return std::nullopt;
}

namespace {

// The options that take a value.
const char* const kWithValue[] = {"--solution", "--view",  "--file",   "--line",          "--size",
                                  "--out",      "--click", "--timeout", "--registry",     "--ratio",
                                  "--define",   "--include", "--model", "--configuration", "--shapes"};

// The name and value of the option at arguments[i], as "--name=value" or as
// "--name value" (i then moves on to the value); false with the error when
// the name is unknown or the value missing or empty.
bool readOption(const std::vector<std::string>& arguments, size_t& i, std::string& name, std::string& value,
                std::string& error) {
  const std::string& argument = arguments[i];
  name = argument;
  std::optional<std::string> given;
  // The split is at the first equals sign, so "--define=NAME=VALUE" gives the name "--define" and
  // the value "NAME=VALUE", which setWordOption splits again.
  if (const size_t equals = argument.find('='); equals != std::string::npos) {
    name = argument.substr(0, equals);
    given = argument.substr(equals + 1);
  }
  // The name is checked before the value, so a misspelt option at the end of the line is reported
  // as unknown and not as lacking a value.
  if (std::find_if(std::begin(kWithValue), std::end(kWithValue), [&](const char* known) { return name == known; }) ==
      std::end(kWithValue)) {
    error = "unknown option " + name + " (see --help)";
    return false;
  }
  if (!given) {
    if (i + 1 >= arguments.size()) {
      error = name + " needs a value";
      return false;
    }
    // Moving i here makes the loop in parseArguments continue after the value. The next argument
    // is taken as it stands, even when it begins with dashes.
    given = arguments[++i];
  }
  // An empty value names nothing: it would fall back on a default the
  // user did not ask for (the sample, out/views, a temporary registry).
  if (given->empty()) {
    error = name + " needs a value, not an empty one";
    return false;
  }
  value = *given;
  return true;
}

// The options whose value is a view, a number or a pair of numbers.
bool setNumberOption(const std::string& name, const std::string& text, SHeadlessOptions& options,
                     std::string& error) {
  // A name that matches no branch returns true without setting anything. A new numeric option
  // therefore needs a branch here as well as its entry in kWithValue, or it would be accepted and
  // ignored.
  if (name == "--view") {
    options.view = viewByName(text);
    if (!options.view) {
      error = "unknown view \"" + text + "\"; the views are " + viewList();
      return false;
    }
  } else if (name == "--line") {
    options.line = wholeNumber(text);
    // The test for a missing number comes first, since reading an empty optional would be
    // undefined.
    if (!options.line || *options.line < 1) {
      error = "--line takes a line number from 1 on, not \"" + text + "\"";
      return false;
    }
  } else if (name == "--size") {
    std::optional<std::pair<int, int>> size = numberPair(text, 'x');
    if (!size || size->first < kMinimumSide || size->second < kMinimumSide || size->first > kMaximumSide ||
        size->second > kMaximumSide) {
      error = "--size takes WIDTHxHEIGHT in pixels, each from " + std::to_string(kMinimumSide) + " to " +
              std::to_string(kMaximumSide) + ", not \"" + text + "\"";
      return false;
    }
    options.width = size->first;
    options.height = size->second;
    // Records that the size was asked for, even if it equals the default, so that planSettings
    // turns off fitting the window to a larger view.
    options.sizeGiven = true;
  } else if (name == "--click") {
    options.click = numberPair(text, ',');
    // 0,0 is a valid point. The bound is the largest window there can be, not the size of this
    // run's window, which may still grow to fit its view.
    if (!options.click || options.click->first < 0 || options.click->second < 0 ||
        options.click->first >= kMaximumSide || options.click->second >= kMaximumSide) {
      error = "--click takes X,Y in the window's pixels, each below " + std::to_string(kMaximumSide) + ", not \"" +
              text + "\"";
      return false;
    }
  } else if (name == "--timeout") {
    std::optional<int> seconds = wholeNumber(text);
    // Both ends are allowed: 1 and 86400 pass, 0 and 86401 do not.
    if (!seconds || *seconds < 1 || *seconds > kMaximumTimeout) {
      error = "--timeout takes a whole number of seconds from 1 to " + std::to_string(kMaximumTimeout) + ", not \"" +
              text + "\"";
      return false;
    }
    options.timeoutSeconds = *seconds;
  } else if (name == "--ratio") {
    const std::optional<int> ratio = wholeNumber(text);
    if (!ratio || (*ratio != 1 && *ratio != 4 && *ratio != 16)) {
      error = "--ratio takes 1, 4 or 16, not \"" + text + "\"";
      return false;
    }
    options.ratio = *ratio;
  }
  return true;
}

// The options that add a predefined word or an include folder.
bool setWordOption(const std::string& name, const std::string& text, SHeadlessOptions& options,
                   std::string& error) {
  if (name == "--define") {
    // A word as the Predefined Word dialog takes one.
    const auto first = static_cast<unsigned char>(text[0]);
    // Splits at the first equals sign: "A=B=C" is the word A with the value "B=C", and "A" alone
    // has an empty value. Reading text[0] above relies on readOption having refused empty values.
    const size_t equals = text.find('=');
    const std::string value = equals == std::string::npos ? std::string() : text.substr(equals + 1);
    // An empty answer means no problem. This check runs before the one on the first letter, so its
    // message wins when both would refuse the word.
    if (const std::string problem = plotra_settings::wordProblem(text.substr(0, equals), value); !problem.empty()) {
      error = "--define: " + problem;
      return false;
    }
    if (!std::isalpha(first) && first != '_') {
      error = "--define takes NAME or NAME=VALUE, the name beginning with a letter or _, not \"" +
              platform::printableText(text) + "\"";
      return false;
    }
    // Kept whole, as NAME or NAME=VALUE, and added to the list, so repeated options add up in the
    // order given.
    options.defines.push_back(text);
  } else if (name == "--include") {
    // A folder is one line of Include.ini.
    if (const std::string problem = plotra_settings::folderProblem(text); !problem.empty()) {
      error = "--include: " + problem;
      return false;
    }
    // Still as the user wrote it; planSettings makes it absolute and checks that the folder
    // exists.
    options.includes.push_back(text);
  }
  return true;
}

// The options whose value is kept as it is written: paths and a name.
const std::pair<const char*, std::string SHeadlessOptions::*> kTextOptions[] = {
    {"--solution", &SHeadlessOptions::solution}, {"--file", &SHeadlessOptions::file},
    {"--out", &SHeadlessOptions::out},           {"--registry", &SHeadlessOptions::registry},
    {"--model", &SHeadlessOptions::model},       {"--configuration", &SHeadlessOptions::configuration},
    {"--shapes", &SHeadlessOptions::shapes}};

// Sets the option name to its value text; false with the error when the
// value is wrong.
bool setOption(const std::string& name, const std::string& text, SHeadlessOptions& options, std::string& error) {
  // The table pairs each option with a pointer to its string member, so one loop serves them all.
  // Giving such an option twice keeps the later value, unlike --define and --include, which
  // collect theirs.
  for (const auto& [option, field] : kTextOptions) {
    if (name != option) continue;
    options.*field = text;
    return true;
  }
  if (name == "--define" || name == "--include") return setWordOption(name, text, options, error);
  return setNumberOption(name, text, options, error);
}

}  // namespace

// Expects the arguments without the program's name, which would be refused as unexpected. On
// failure the options read so far stay set, so the caller should not use them after a false.
bool parseArguments(const std::vector<std::string>& arguments, SHeadlessOptions& options, std::string& error) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      // Parsing goes on after --help and --version, so a wrong argument further along still makes
      // the whole command line fail.
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. Single-dash arguments other than -h end here too.
    if (argument.rfind("--", 0) != 0) {
      error = "unexpected argument \"" + argument + "\" (options begin with --; see --help)";
      return false;
    }
    std::string name;
    std::string value;
    // setOption runs only if readOption succeeded, so it never sees an unknown name or an empty
    // value.
    if (!readOption(arguments, i, name, value, error) || !setOption(name, value, options, error)) return false;
  }
  return true;
}

// The view list is generated from the table and its column of 20 must equal the indentation of the
// text around it. The limits in the text, such as 4000 and "a day", are written by hand and must
// follow the constants at the top.
std::string usageText(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "\n"
         "Hosts the diagram tool window headless: opens a solution or project, shows\n"
         "files in the engine's views, waits for the analysis and writes each view as\n"
         "a PNG picture. Without options it renders every view of the bundled sample\n"
         "solution into out/views.\n"
         "\n"
         "Options:\n"
         "  --solution PATH   a .sln, .vcproj, .dsw or .dsp to open (default: the sample)\n"
         "  --view NAME|N     one view, by name or number:\n"
         "                    " +
         viewList(20) +
         "\n"
         "  --file PATH       the C/C++ source the view shows (activated as in an editor)\n"
         "  --line N          the caret line, which the function views follow\n"
         "  --size WxH        the tool window's size in pixels (default: 1000 wide and\n"
         "                    760 high, wider or taller for a larger view, up to\n"
         "                    4000 each way)\n"
         "  --out DIR|FILE    the folder for the pictures, or one .png for one view\n"
         "                    (default: out/views)\n"
         "  --click X,Y       after painting, click at this point of the window and\n"
         "                    print what the IDE would open\n"
         "  --timeout S       how long the whole run may take, in seconds, up to a day\n"
         "                    (default 120)\n"
         "  --registry FILE   the engine's settings store (default: a temporary one);\n"
         "                    its predefined words and include folders are kept in\n"
         "                    the folder FILE.settings beside it\n"
         "  --ratio 1|4|16    the zoom ratio of the Function Flow and NSD views, the\n"
         "                    flow chart's cells widened to their texts (\"Flow Full\"),\n"
         "                    for this run only: the run works on a copy of the\n"
         "                    registry named with --registry, which stays as it was\n"
         "  --define NAME[=VALUE]  a predefined word for this run, as the Predefined\n"
         "                    Word dialog adds one (NAME alone is defined empty);\n"
         "                    repeatable\n"
         "  --include FOLDER  an include folder for this run, as the current\n"
         "                    include-folder list holds one; repeatable. The views\n"
         "                    also take the include folders and defines of the\n"
         "                    project they open. Both work on a copy of the\n"
         "                    settings, as --ratio does\n"
         "  --configuration NAME  the configuration the views analyse, as the project\n"
         "                    file writes it (\"Release|Win32\", \"app - Win32 Release\";\n"
         "                    of a .sln, a solution configuration); default: the\n"
         "                    project's own (a .dsp's CFG= line, the first a .vcproj\n"
         "                    or .vcxproj lists). A name a project lacks is an error\n"
         "                    that lists the names it has\n"
         "  --model FILE      once the Macro views have analysed the project, write\n"
         "                    their model to FILE, one element a line: kind,\n"
         "                    qualified name, file and line (of its definition,\n"
         "                    else of its first declaration), separated by tabs\n"
         "  --shapes FILE     with --view \"Function Flow\" or \"Function NSD\": once\n"
         "                    the function is drawn, write its shapes to FILE, one\n"
         "                    a line: kind (start, end, process, decision, loop,\n"
         "                    switch, case, jump, label), its whole text and its\n"
         "                    first source line, separated by tabs\n"
         "  --help            prints this text and ends\n"
         "  --version         prints the program's version and ends\n"
         "\n"
         "It prints each picture written and each request of the tool window (\"open\n"
         "FILE:LINE\"); progress goes to stderr. The exit code is 0 on success, 1 when a\n"
         "view could not be rendered and 2 for a wrong command line.\n";
}

namespace {

// The run's window, limits and settings as the options give them; false
// with the error when an include folder or the registry's folder is
// missing.
bool planSettings(const SHeadlessOptions& options, const std::string& currentFolder, SHeadlessPlan& plan,
                  std::string& error) {
  // Passing an error code selects the filesystem calls that do not throw. Its value is not read: a
  // path that cannot be examined simply counts as not being a folder.
  std::error_code failure;
  plan.width = options.width;
  plan.height = options.height;
  // A size the user gave is kept as it is: 0 here leaves no room for growing.
  plan.fitHeight = options.sizeGiven ? 0 : kMaximumFitHeight;
  plan.fitWidth = options.sizeGiven ? 0 : kMaximumFitWidth;
  plan.click = options.click;
  plan.timeoutSeconds = options.timeoutSeconds;
  // The empty name is kept empty to mean that no registry was given; absolute would turn it into
  // the current folder. The model below is treated the same way.
  plan.registry = options.registry.empty() ? "" : absolute(options.registry, currentFolder);
  plan.ratio = options.ratio;
  plan.defines = options.defines;
  plan.configuration = options.configuration;
  for (const std::string& folder : options.includes) {
    // Stored before it is checked so that the message can show the full path that was looked for.
    plan.includes.push_back(absolute(folder, currentFolder));
    if (!fs::is_directory(plan.includes.back(), failure)) {
      error = "--include names no folder: " + plan.includes.back();
      return false;
    }
  }
  plan.model = options.model.empty() ? "" : absolute(options.model, currentFolder);
  // The registry is made when it is not there, but never its folder.
  if (const std::string folder = fs::path(plan.registry).parent_path().string();
      !plan.registry.empty() && !fs::is_directory(folder, failure)) {
    // The folder has already failed the check, so existing at all means something else, such as a
    // file, has that name.
    error = std::string(fs::exists(folder, failure) ? "--registry: not a folder: " : "--registry: no such folder: ") +
            folder;
    return false;
  }
  return true;
}

// The solution or project to open, the bundled sample without --solution;
// false with the error when it is missing or of a kind the engine does not
// read.
bool planSolution(const SHeadlessOptions& options, const std::string& sampleSolution,
                  const std::string& currentFolder, SHeadlessPlan& plan, std::string& error) {
  std::error_code failure;
  const bool sample = options.solution.empty();
  // The sample's path is used just as the caller passes it; the user's path is resolved against
  // the current folder.
  plan.solution = sample ? sampleSolution : absolute(options.solution, currentFolder);
  if (!fs::is_regular_file(plan.solution, failure)) {
    // Three different causes get three messages. The sample is tested first because its absence is
    // a broken installation, not a mistyped path.
    error = (sample                               ? "the bundled sample solution is missing: "
             : fs::exists(plan.solution, failure) ? "not a file: "
                                                  : "no such solution or project: ") +
            plan.solution;
    return false;
  }
  // The endings are compared without regard to case, and after the check on the disk, so a missing
  // file is reported as missing whatever its ending.
  if (!endsWithNoCase(plan.solution, ".sln") && !endsWithNoCase(plan.solution, ".vcproj") &&
      !endsWithNoCase(plan.solution, ".dsw") && !endsWithNoCase(plan.solution, ".dsp")) {
    // A .vcxproj gets its own hint, because it can be reached through the .sln that names it.
    error = "not a solution or project the engine reads: " + plan.solution +
            (endsWithNoCase(plan.solution, ".vcxproj") ? " (open the .sln that names it)"
                                                       : " (give a .sln, .vcproj, .dsw or .dsp)");
    return false;
  }
  return true;
}

// The views to render: every view of the sample, or the one the options
// name; false with the error when a file view has no source to show.
bool planJobs(const SHeadlessOptions& options, const std::string& currentFolder, SHeadlessPlan& plan,
              std::string& error) {
  std::error_code failure;
  const bool sample = options.solution.empty();
  std::string file;
  if (!options.file.empty()) {
    // A --file is checked whichever view is chosen, so a mistyped name fails even for a view that
    // shows the project.
    file = absolute(options.file, currentFolder);
    if (!fs::is_regular_file(file, failure)) {
      error = (fs::exists(file, failure) ? "not a file: " : "no such file: ") + file;
      return false;
    }
  }
  // Taken from plan.solution, so planSolution must have run. The value is used for the sample
  // alone, whose sources lie in src beside its solution.
  const std::string sampleSources = (fs::path(plan.solution).parent_path() / "src").string();

  if (sample && !options.view && file.empty()) {
    // Every view of the sample.
    for (const SSampleView& view : kSampleViews) plan.jobs.push_back(sampleJob(view, sampleSources));
  } else {
    SViewJob job;
    // Without --view the other options decide: --solution alone shows the project as
    // MACRO_PROJECT, while --file, with or without a solution, shows that file as ACTIVE_FILE.
    job.type = options.view ? *options.view : (file.empty() && !sample ? MACRO_PROJECT : ACTIVE_FILE);
    job.file = file;
    // Reached with --view and no --file on the sample: the view borrows the file and caret of its
    // first row in the table.
    if (job.file.empty() && sample) {
      for (const SSampleView& view : kSampleViews) {
        if (view.type != job.type) continue;
        job = sampleJob(view, sampleSources);
        break;
      }
    }
    // Has to come after the sample's row is applied, since that replaces the whole job and would
    // lose the user's line.
    if (options.line) {
      // Another line may be in another function.
      job.line = *options.line;
      // Otherwise the picture would be named after the sample's function although the caret may be
      // in a different one.
      job.function.clear();
    }
    const std::string view = kViewTypeNames[static_cast<size_t>(job.type)].caption;
    // This cannot happen for the sample, where each file view has a row with a file; it catches
    // --solution with a file view and no --file.
    if (job.file.empty() && isFileView(job.type)) {
      error = "the " + view + " view shows one file: name it with --file";
      return false;
    }
    // The engine passes over anything else in silence.
    if (isFileView(job.type) && !isSourceFile(job.file)) {
      error = "the " + view + " view shows C/C++ sources (.c, .cc, .cpp), not " + job.file;
      return false;
    }
    plan.jobs.push_back(job);
  }
  return true;
}

// Where each picture goes, and the shapes file; false with the error when
// --out, --click or --shapes asks for one view and the run renders several.
bool planPictures(const SHeadlessOptions& options, const std::string& currentFolder, SHeadlessPlan& plan,
                  std::string& error) {
  if (!options.shapes.empty()) {
    // The count is tested before the type, so front() is not called on an empty list.
    if (plan.jobs.size() != 1 || (plan.jobs.front().type != FUNCTION_FLOW && plan.jobs.front().type != FUNCTION_NSD)) {
      error = "--shapes writes the shapes of a function view: pick one with --view \"Function Flow\" or "
              "--view \"Function NSD\"";
      return false;
    }
    plan.shapes = absolute(options.shapes, currentFolder);
  }

  const std::string out = options.out.empty() ? "out/views" : options.out;
  // The ending alone decides, in any case of letters: "shot.PNG" is a picture, and anything else
  // is a folder, even if it has another extension. One file cannot hold several pictures, hence
  // the check that follows.
  const bool oneFile = endsWithNoCase(out, ".png");
  if (oneFile && plan.jobs.size() != 1) {
    error = "--out names one picture, but " + std::to_string(plan.jobs.size()) +
            " views are rendered: name a folder, or pick a view with --view";
    return false;
  }
  // A point in the window has a meaning for one particular view, so a run over several is refused.
  if (plan.click && plan.jobs.size() != 1) {
    error = "--click needs one view: pick it with --view";
    return false;
  }
  for (SViewJob& job : plan.jobs)
    job.picture = oneFile ? absolute(out, currentFolder)
                          : (fs::path(absolute(out, currentFolder)) / pictureName(job)).string();
  return true;
}

}  // namespace

// The steps stop at the first failure, and their order is fixed: planJobs reads the solution's
// path, and planPictures reads the jobs and the click. The plan is emptied first so that nothing
// from an earlier call remains; after a false it is partly filled and not meant for use.
bool makePlan(const SHeadlessOptions& options, const std::string& sampleSolution, const std::string& currentFolder,
              SHeadlessPlan& plan, std::string& error) {
  plan = SHeadlessPlan{};
  return planSettings(options, currentFolder, plan, error) &&
         planSolution(options, sampleSolution, currentFolder, plan, error) &&
         planJobs(options, currentFolder, plan, error) && planPictures(options, currentFolder, plan, error);
}

namespace {

// Why the file cannot be read; "" when its first byte reads (or it is
// empty). A FIFO or device is not waited on.
std::string unreadable(const std::string& path) {
  // Without O_NONBLOCK, opening a FIFO would wait until some process opens it for writing. A
  // directory can be opened this way too and is refused by the file-type test below.
  const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // errno is read at once, before another call can change it.
  if (file < 0) return std::strerror(errno);
  std::string problem;
  struct stat status {};
  char byte = 0;
  // Asks about the open descriptor, not the path, so the test and the read concern the same file.
  // The read catches errors that opening did not show; a result of 0 is an empty file and counts
  // as readable.
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode))
    problem = "not a regular file";
  else if (::read(file, &byte, 1) < 0)
    problem = std::strerror(errno);
  ::close(file);
  // The message was copied into a string before close, which may itself change errno.
  return problem;
}

}  // namespace

// makePlan checks that the files exist, and this goes further by reading from them. It wants a
// finished plan; a job without a file, as a project view may be, adds nothing to the list.
bool checkReadable(const SHeadlessPlan& plan, std::string& error) {
  // The solution comes first, so its problem is the one reported when a source is unreadable as
  // well.
  std::vector<std::string> files = {plan.solution};
  for (const SViewJob& job : plan.jobs)
    if (!job.file.empty()) files.push_back(job.file);
  for (const std::string& file : files) {
    if (const std::string problem = unreadable(file); !problem.empty()) {
      error = "cannot read " + file + ": " + problem;
      return false;
    }
  }
  return true;
}

// Returns the number, counted from 1, of the first line that contains the text anywhere, so an
// earlier mention in a comment would win over the definition. A file that cannot be opened yields
// no lines and gives 0, the same as a text that is not there; sampleJob relies on that.
int lineContaining(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number)
    if (line.find(text) != std::string::npos) return number;
  return 0;
}

}  // namespace headless
