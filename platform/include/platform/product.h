// The product's name as its user sees it: the caption of its windows,
// message boxes and toolbars and the name of its options key. It lives in
// the lowest layer so that every part of the system, down to the pieces that
// link nothing but the platform, spells it the same way.
#pragma once

#define PLOTRA_PRODUCT_NAME "Corvexa"

inline constexpr char kProductName[] = PLOTRA_PRODUCT_NAME;
// The key under HKEY_CURRENT_USER that holds the engine's options.
inline constexpr char kProductOptionsKey[] = "Software\\" PLOTRA_PRODUCT_NAME;
