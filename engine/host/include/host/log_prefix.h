// The engine's message lookup: console lines begin with the text of a message
// number, and thrown errors carry one as their prefix. Declared with the
// front end, which prints such lines too, and defined there.
#pragma once

#include "frontend/log_prefix.h"
