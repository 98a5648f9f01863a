/*
 * Turns whatever exception is in flight into one line of text on standard output, and builds the
 * engine's exception, whose what() reads "prefix: message" while both parts are also kept apart.
 */
#include "platform/engine_error.h"

#include <exception>
#include <iostream>

namespace {

std::string joined(const std::string& message, const std::string& prefix) {
  return prefix.empty() ? message : prefix + ": " + message;
}

}  // namespace

std::string caughtText() {
  // The bare throw below would end the program if no exception were being handled.
  if (!std::current_exception()) return "nothing";
  try {
    throw;
  } catch (const std::exception& error) {
    return error.what();
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text != nullptr ? text : "a null text";
  } catch (...) {
    return "an exception of unknown type";
  }
}

CEngineError::CEngineError(const std::string& message, const std::string& prefix)
    : std::runtime_error(joined(message, prefix)), message_(message), prefix_(prefix) {}

void logCaught(const std::string& where) {
  // One write, so that lines of threads writing at the same time stay whole.
  const std::string line = where + ": " + caughtText() + "\n";
  std::cout << line << std::flush;
}
