// The style editor's own message lookup for the engine code it builds in:
// console lines of the front end begin with the editor's message texts. The
// texts are data: they are printed as they stand, never used as a format.
// Linked as an object into each program, ahead of the front end's library,
// whose lookup of the engine's texts it replaces.
#include "frontend/log_prefix.h"

#include "editor/language.h"

std::string logPrefix(int number) { return getLanguageText(number); }
