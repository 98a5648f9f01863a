// The engine's message lookup: console lines begin with the text of a message
// number and failures are thrown as one. Declared with the front end, which
// prints such lines too, and defined there.
#pragma once

#include "frontend/log_prefix.h"
