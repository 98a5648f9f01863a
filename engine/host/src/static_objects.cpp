#include "host/static_objects.h"

#include "analysis/class_record.h"
#include "frontend/unit_kind.h"

// Made in this order when the library loads and destroyed in the reverse
// order when it unloads.
platform::CSlotLock previewLock;

namespace {

CClassRecord globalVariables("Global Variable(s)", UNIT_GLOBAL_VARIABLE);
CClassRecord globalFunctions("Global Function(s)", UNIT_GLOBAL_FUNCTION);

}  // namespace

CClassRecord& globalVariablesElement() { return globalVariables; }
CClassRecord& globalFunctionsElement() { return globalFunctions; }
