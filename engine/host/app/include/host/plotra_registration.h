// The engine library as a self-registering COM server. It serves no class:
// what it registers is its application identifier and an empty type library.
#pragma once

#include <string>

#include "platform/com.h"

inline constexpr GUID kAppidPlotra = platform::guid("f0da82a1-3e76-4cbd-93f6-93e670d57e66");
inline constexpr GUID kLibidPlotra = platform::guid("1b063b82-a73b-471c-bdf7-cfb210842c63");

// Writes (registering true) or removes the library's keys; modulePath is the
// library's Windows-form path. The first failure is answered.
HRESULT updatePlotraRegistry(bool registering, const std::string& modulePath);
