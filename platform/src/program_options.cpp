/*
 * Reads a console program's arguments against its list of options and prints its usage text,
 * version and error messages. readProgramArguments fills a CProgramArguments, which has, value,
 * values and number then query. Its empty result means that the program goes on; a number is the
 * exit code to end with, after --help, --version or a usage error. Errors go to stderr with the
 * program's name in front, and finishOutput turns a failed write to the standard output into a
 * failing exit code.
 */
#include "platform/program_options.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace platform {

namespace {

// These two serve only the list in usageText; readProgramArguments recognises their names itself,
// before it searches the program's own options.
const SProgramOption kHelp{"--help", "", "prints this text and ends"};
const SProgramOption kVersion{"--version", "", "prints the program's version and ends"};

// The option of that name; null when the program has none.
const SProgramOption* findOption(const SProgramUsage& usage, std::string_view name) {
  for (const SProgramOption& option : usage.options)
    if (option.name == name) return &option;
  return nullptr;
}

bool isShortName(const std::string& name) { return name.size() == 2 && name[0] == '-' && name[1] != '-'; }

// Writes text to the standard output; 0, or 1 when it could not be written.
int printAndEnd(const SProgramUsage& usage, const std::string& text) {
  std::cout << text;
  return finishOutput(usage.name, 0);
}

// The words of the text in lines of at most kLineWidth characters, those
// after the first indented to the column.
std::string filled(const std::string& text, size_t column) {
  constexpr size_t kLineWidth = 80;
  std::string lines;
  size_t length = column;
  size_t start = text.find_first_not_of(" \n");
  while (start != std::string::npos) {
    const size_t end = std::min(text.find_first_of(" \n", start), text.size());
    const std::string word = text.substr(start, end - start);
    // length > column means the line already holds a word. A word too wide for any line is
    // therefore written whole, without an empty line before it.
    if (length > column && length + 1 + word.size() > kLineWidth) {
      lines += "\n" + std::string(column, ' ');
      length = column;
    }
    if (length > column) {
      lines += ' ';
      ++length;
    }
    lines += word;
    length += word.size();
    start = text.find_first_not_of(" \n", end);
  }
  return lines;
}

}  // namespace

bool CProgramArguments::has(std::string_view name) const {
  return std::any_of(given_.begin(), given_.end(), [&](const auto& option) { return option.first == name; });
}

std::optional<std::string> CProgramArguments::value(std::string_view name) const {
  // Searched from the back so that the last one given wins: after "-n 3 -n 5" this returns "5",
  // while values returns both in order.
  for (auto option = given_.rbegin(); option != given_.rend(); ++option)
    if (option->first == name) return option->second;
  return std::nullopt;
}

std::vector<std::string> CProgramArguments::values(std::string_view name) const {
  std::vector<std::string> found;
  for (const auto& option : given_)
    if (option.first == name) found.push_back(option.second);
  return found;
}

// An empty result has two meanings: the option was not given, which leaves error as it was, or its
// text was refused, which sets error. A caller that must tell them apart has to pass an empty
// error.
std::optional<long> CProgramArguments::number(std::string_view name, long min, long max, std::string& error) const {
  const std::optional<std::string> text = value(name);
  if (!text) return std::nullopt;
  const std::optional<long> number = wholeNumber(*text, min, max);
  if (!number)
    error = std::string(name) + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
            ", not \"" + *text + "\"";
  return number;
}

std::optional<long> wholeNumber(const std::string& text, long min, long max) {
  long number = 0;
  const char* end = text.data() + text.size();
  const auto [next, failure] = std::from_chars(text.data(), end, number);
  // from_chars takes a minus sign but no plus sign or leading blanks, and reports a number too
  // large for long as a failure. Comparing next with end refuses trailing text such as "12x". Both
  // limits are allowed values.
  if (text.empty() || failure != std::errc() || next != end || number < min || number > max) return std::nullopt;
  return number;
}

std::optional<int> readProgramArguments(const SProgramUsage& usage, const std::vector<std::string>& arguments,
                                        CProgramArguments& read) {
  read = CProgramArguments{};
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" counts as an operand, as does everything after "--".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      read.operands_.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // Answered where it is reached: mistakes further on are not reported, but those before it have
    // already ended the reading.
    if (argument == "--help") return printAndEnd(usage, usageText(usage));
    if (argument == "--version") return printAndEnd(usage, versionLine(usage.name) + "\n");
    std::string name = argument;
    std::optional<std::string> value;
    // "--size=3" is split into "--size" and "3", and "-s3" into "-s" and "3". A long option is cut
    // at its first "=", so the value may contain others.
    if (argument[1] == '-') {
      if (const size_t equals = argument.find('='); equals != std::string::npos) {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
      }
    } else if (argument.size() > 2) {
      name = argument.substr(0, 2);
      value = argument.substr(2);
    }
    // For a long option, name differs from argument only when there was an "=", so "--flag=" is
    // refused for an option without a value even though nothing follows the sign. "-ab" is read as
    // "-a" with the value "b", so one-letter options cannot be run together.
    const SProgramOption* option = findOption(usage, name);
    // "-Xtext" is a one-letter option with its value only when the option
    // takes one.
    if (option == nullptr || (!isShortName(name) && name != argument && option->value.empty()) ||
        (isShortName(name) && value && option->value.empty()))
      return usageError(usage.name, option == nullptr ? "unknown option " + name
                                                      : "the option " + name + " takes no value");
    if (!option->value.empty() && !value) {
      if (i + 1 >= arguments.size()) return usageError(usage.name, name + " needs a value (" + option->value + ")");
      // The next argument is taken whatever it looks like, which lets "-n -5" pass a negative
      // number; it also means that "--help" in this place is a value.
      value = arguments[++i];
    }
    // An option without a value is stored with an empty string, so value still tells it from one
    // that was not given.
    read.given_.emplace_back(name, value.value_or(""));
  }
  return std::nullopt;
}

std::optional<int> readProgramArguments(const SProgramUsage& usage, int argc, const char* const* argv,
                                        CProgramArguments& read) {
  return readProgramArguments(usage, std::vector<std::string>(argv + std::min(argc, 1), argv + std::max(argc, 1)),
                              read);
}

std::string usageText(const SProgramUsage& usage) {
  std::vector<SProgramOption> options = usage.options;
  options.push_back(kHelp);
  options.push_back(kVersion);
  size_t column = 0;
  for (const SProgramOption& option : options)
    column = std::max(column, option.name.size() + (option.value.empty() ? 0 : option.value.size() + 1));
  // The 4 is two blanks of indent and two of gap: if the longest head is "--output FILE", 13
  // characters, the help starts at column 17. The limit of 24 keeps one long option from squeezing
  // all the help texts.
  column = std::min<size_t>(column + 4, 24);
  std::string text = "Usage: " + usage.name + (usage.arguments.empty() ? "" : " " + usage.arguments) + "\n";
  if (!usage.about.empty()) text += "\n" + usage.about + (usage.about.back() == '\n' ? "" : "\n");
  text += "\nOptions:\n";
  for (const SProgramOption& option : options) {
    std::string head = "  " + option.name + (option.value.empty() ? "" : " " + option.value);
    // A head too long for the column has its text on the next line.
    if (head.size() + 1 > column) head += "\n" + std::string(column, ' ');
    else head.resize(column, ' ');
    text += head + filled(option.help, column) + "\n";
  }
  if (!usage.notes.empty()) text += "\n" + usage.notes + (usage.notes.back() == '\n' ? "" : "\n");
  return text;
}

std::string versionLine(const std::string& program) { return program + " " + PLOTRA_VERSION_TEXT; }

int programError(const std::string& program, const std::string& message, int code) {
  // Built whole first, so that the message goes out in one piece. The code is handed back so that
  // a caller can report and return in one statement.
  const std::string line = program + ": " + message + "\n";
  std::cerr << line << std::flush;
  return code;
}

int usageError(const std::string& program, const std::string& message) {
  return programError(program, message + " (see " + program + " --help)", kExitUsage);
}

std::optional<int> refuseMissingPaths(const std::string& program, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::error_code failure;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing too. Only the first such path is reported.
    if (!std::filesystem::exists(path, failure)) return usageError(program, "no such file or folder: " + path);
  }
  return std::nullopt;
}

int finishOutput(const std::string& program, int code) {
  // cout goes first, since it may pass its text on to stdout's buffer, which fflush then empties.
  std::cout.flush();
  // Cleared so that a value left by an earlier call is not given as the reason.
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int reason = errno;
  // The flush can succeed although an earlier write failed; the two stream states catch that, and
  // the message then gives no reason.
  if (flushed && !std::ferror(stdout) && !std::cout.fail()) return code;
  // Once said, the output's failure is not said again by a later call.
  std::clearerr(stdout);
  std::cout.clear();
  programError(program, std::string("cannot write the standard output") +
                            (!flushed && reason != 0 ? std::string(" (") + std::strerror(reason) + ")" : ""));
  // A failure code the program already had is kept; only success is replaced.
  return code == 0 ? kExitFailed : code;
}

}  // namespace platform
