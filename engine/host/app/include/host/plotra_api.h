// The engine library's flat API: the only way the IDE connectors reach the
// engine. Plain functions with C++ linkage over the one application object;
// only integers, booleans, ANSI text pointers, caller-owned records, the
// address of the connector's window-handle member and a device context cross
// it. Every function runs on the caller's (the IDE's user-interface) thread
// and reports no error: a call that does not apply does nothing. None waits
// for an analysis pass: what needs the model while a pass holds it is done
// at the next paint or by the pass's end.
#pragma once

#include "host/view_types.h"
#include "platform/win32.h"

// Caller-owned records that texts are copied into. A copy never writes past
// the record: a longer text is cut and still ends with its NUL.
struct StringData {
  char text[128];
};
struct SBuilderData {
  char text[65536];
};

// The exports, one line each in flat_api.def (in groups: IDE events, window
// and painting, mouse and navigation, analysis state, run state and view
// type, function views, options, toolbar contents, predefined words,
// projects, the class builder and the about box).
#define PLOTRA_EXPORT(result, name, parameters, arguments) result name parameters;
#define PLOTRA_EXPORT_BY_HAND(result, name, parameters) result name parameters;
#include "host/flat_api.def"
#undef PLOTRA_EXPORT
#undef PLOTRA_EXPORT_BY_HAND
