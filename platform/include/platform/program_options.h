// What every program of the system does with its command line: --help
// prints its usage on the standard output and --version one line, both with
// exit code 0; an option it does not know, a value missing or malformed end
// it with exit code 2. Everything it says on the standard error stream
// begins with its name, and a standard output it could not write fails the
// run (exit code 1).
//
// Options are "--name", "--name VALUE" or "--name=VALUE", and a one-letter
// "-X VALUE" or "-XVALUE"; "--" ends the options, and "-" alone is an
// operand.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// A run that could not do what it was asked; a wrong command line.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct SProgramOption {
  std::string name;   // "--rounds", "-I"
  std::string value;  // the name of its value ("N"); empty for a switch
  std::string help;   // what it does, filled into lines of the usage
};

// What a program tells its user about itself.
struct SProgramUsage {
  std::string name;       // as the program names itself
  std::string arguments;  // what follows the name in the usage line
  std::string about;      // what it does: lines of text
  std::vector<SProgramOption> options;  // --help and --version come last
  std::string notes;      // after the options: its output, its exit codes
};

// The command line read against a program's options.
class CProgramArguments {
 public:
  bool has(std::string_view name) const;
  // The value given last; nullopt when the option was not given.
  std::optional<std::string> value(std::string_view name) const;
  // Every value given, in order.
  std::vector<std::string> values(std::string_view name) const;
  // A whole number from min to max; nullopt when the option was not given.
  // A value that is none (or out of range) gives an error that says so.
  std::optional<long> number(std::string_view name, long min, long max, std::string& error) const;
  const std::vector<std::string>& operands() const { return operands_; }
  // Every option in the order given, with its value ("" for a switch).
  const std::vector<std::pair<std::string, std::string>>& given() const { return given_; }

 private:
  friend std::optional<int> readProgramArguments(const SProgramUsage&, const std::vector<std::string>&,
                                                 CProgramArguments&);
  std::vector<std::pair<std::string, std::string>> given_;
  std::vector<std::string> operands_;
};

// Reads the arguments after the program's name. nullopt: the program goes
// on with them. Otherwise it ends at once with the code given: 0 once
// --help or --version has been printed, 2 for a wrong command line, which
// has been said on the standard error stream (1 when the standard output
// could not be written).
std::optional<int> readProgramArguments(const SProgramUsage& usage, const std::vector<std::string>& arguments,
                                        CProgramArguments& read);
std::optional<int> readProgramArguments(const SProgramUsage& usage, int argc, const char* const* argv,
                                        CProgramArguments& read);

// A whole number from min to max written as text (an operand, a value);
// nullopt for anything else.
std::optional<long> wholeNumber(const std::string& text, long min, long max);

std::string usageText(const SProgramUsage& usage);
// "NAME VERSION", the version of the system the program was built with.
std::string versionLine(const std::string& program);

// "PROGRAM: MESSAGE" on the standard error stream, in one write; gives code.
int programError(const std::string& program, const std::string& message, int code = kExitFailed);
// A wrong command line: the message and where to look; gives 2.
int usageError(const std::string& program, const std::string& message);

// A path of the command line that names nothing on this machine, as a wrong
// command line: said, with exit code 2; nullopt when every path names a
// file or folder.
std::optional<int> refuseMissingPaths(const std::string& program, const std::vector<std::string>& paths);

// The code a program ends with once its standard output is written: code,
// or, when a write of it failed (a full disk, a closed pipe), 1 with a line
// that says so on the standard error stream. Flushes the output.
int finishOutput(const std::string& program, int code);

}  // namespace platform
