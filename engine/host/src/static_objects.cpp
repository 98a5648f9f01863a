#include "host/static_objects.h"

platform::CSlotLock previewLock;
