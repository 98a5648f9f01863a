// The add-in's class, its type library and the tool window it asks the IDE
// for.
#pragma once

#include "platform/com.h"

inline constexpr GUID kLibidVCEvents = platform::guid("9f056fba-6a68-48d7-9bd3-ce3d9c26c94c");
inline constexpr GUID kClsidConnect = platform::guid("64e29522-ea12-432b-8802-8ea73c111809");
inline constexpr char kConnectProgId[] = "Corvexa.Connect";
inline constexpr char kConnectProgIdVersion[] = "Corvexa.Connect.1";
// Names the add-in's tool window to the IDE, which keeps its place under it.
inline constexpr char kToolWindowGuid[] = "{5F9A8C9A-49CE-4705-BF41-ED127A56F598}";

// The add-in's default interface; it has no members.
struct IConnect : public IDispatch {
  PLOTRA_INTERFACE(IConnect, IDispatch, "645c9137-f15b-4807-b1f3-1a92a05f9de9");
};
