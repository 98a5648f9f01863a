/*
 * Gives an empty prefix for a log line, whatever number is passed.
 */
#include "host/log_prefix.h"

std::string logPrefix(int /*number*/) { return std::string(); }
