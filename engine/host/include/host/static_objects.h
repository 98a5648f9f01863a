// Objects of the engine library that live from its loading to its unloading.
#pragma once

#include "platform/threads.h"

class CClassRecord;

// The library-wide drawing lock, one slot: the Macro View preview holds it
// while it draws.
extern platform::CSlotLock previewLock;

// The two pseudo-elements under which the Macro views group global variables
// ("Global Variable(s)", kind 57) and global functions ("Global
// Function(s)", kind 58). They belong to no model and own none of the
// elements grouped under them.
CClassRecord& globalVariablesElement();
CClassRecord& globalFunctionsElement();
