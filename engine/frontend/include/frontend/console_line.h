// The front end's console lines go to the standard output stream whole, in
// one write each, so that lines of engines working at the same time never
// cut into one another.
#pragma once

#include <string>

// Writes the text and a line end as one write.
void writeConsoleLine(const std::string& text);
