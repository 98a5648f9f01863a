// The engine's console lines, which it writes on the standard output stream,
// as the headless host shows them. The host's standard output carries the
// run's results alone; of the engine's lines its standard error carries what
// the user must know about their files (a file or include that cannot be
// opened, a project's source that is missing, a preprocessing that stopped),
// named as the host's own, and none of the engine's state changes (a file
// queued or parsed, a pass ended, an engine stopped, a project's source
// list).
#pragma once

#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>

namespace headless {

// The line (without its end) as the host shows it: "PROGRAM: LINE"; nullopt
// for a line the host leaves out.
std::optional<std::string> shownEngineLine(const std::string& program, const std::string& line);

// A stream buffer that takes the engine's console output, from any thread,
// and writes the lines shownEngineLine keeps to the target, each whole.
class CEngineConsole final : public std::streambuf {
 public:
  CEngineConsole(std::ostream& target, std::string program) : target_(target), program_(std::move(program)) {}
  // A last line without its end is shown too.
  ~CEngineConsole() override;
  CEngineConsole(const CEngineConsole&) = delete;
  CEngineConsole& operator=(const CEngineConsole&) = delete;

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;

 private:
  // pending_ holds a whole line; mutex_ is held.
  void endLine();

  std::ostream& target_;
  const std::string program_;
  std::mutex mutex_;
  std::string pending_;
};

}  // namespace headless
