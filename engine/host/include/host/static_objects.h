// Objects of the engine library that live from its loading to its unloading.
#pragma once

#include "platform/threads.h"

// The library-wide drawing lock, one slot: the Macro View preview holds it
// while it draws.
extern platform::CSlotLock previewLock;
