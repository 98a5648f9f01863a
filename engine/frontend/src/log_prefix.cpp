#include "frontend/log_prefix.h"

// The engine keeps no message table: every number gives the empty text.
std::string logPrefix(int /*number*/) { return std::string(); }
