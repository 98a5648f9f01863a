// The one exception type the engine and its tools throw for their own
// failures, and the console line a catch-all writes for what it caught.
//
// A CEngineError carries the message and the prefix that names the failed
// step (a text of logPrefix, or the step's own word; empty when the message
// says it all). what() is "prefix: message", or the message alone. Catchers
// that show the failure to the user take message(); logs take what().
#pragma once

#include <stdexcept>
#include <string>

class CEngineError : public std::runtime_error {
 public:
  explicit CEngineError(const std::string& message, const std::string& prefix = std::string());

  const std::string& message() const { return message_; }
  const std::string& prefix() const { return prefix_; }

 private:
  std::string message_;
  std::string prefix_;
};

// Inside a catch handler only: what the exception being handled carries, as
// text, whatever its type (an engine error, a standard exception, a thrown
// text, or one of unknown type).
std::string caughtText();
// Inside a catch handler only: writes "<where>: <caughtText()>" as one line
// on the standard output stream.
void logCaught(const std::string& where);
