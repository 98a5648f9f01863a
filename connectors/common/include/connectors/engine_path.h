// A path as the engine takes it from an IDE: the ANSI form of the IDE's
// text, NUL-terminated within the engine's buffers of MAX_PATH bytes. A path
// whose form does not fit is dropped: the engine gets no path rather than a
// cut one that names another file, and is not called for it.
#pragma once

#include <optional>
#include <string>

#include "platform/com.h"

// None for a path too long to hand over; a null text is the empty path.
std::optional<std::string> enginePath(BSTR path);
// The same for a text passed by address; a null address is the empty path.
std::optional<std::string> enginePath(const BSTR* path);
