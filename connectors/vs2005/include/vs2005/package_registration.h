// The package's registration under an IDE's registry root: the package
// with its module and satellite library, its menus, its tool window and its
// entry among the installed products, all under HKEY_LOCAL_MACHINE\<root>.
// The IDE's registration tool gives the root; without one it is Visual
// Studio 2008's.
#pragma once

#include <string>

#include "platform/com.h"

inline constexpr const char* kDefaultRegistryRoot = "Software\\Microsoft\\VisualStudio\\9.0";

// Writes (registering) or removes the package's keys for the module at
// modulePath (a Windows-form path). A null root means the default root; an
// empty root, or one with an empty part or a part of more than 64
// characters, is refused with E_INVALIDARG before anything is written.
// Removing leaves the keys other packages share.
HRESULT updateCorvexaRegistry(bool registering, const OLECHAR* root, const std::string& modulePath);

// The satellite library's file name for the package's: "UI" before the
// extension (Corvexa2005.dll: Corvexa2005UI.dll).
std::string satelliteFileName(const std::string& packageFileName);
