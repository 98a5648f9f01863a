// The front end's console lines go to the standard output stream whole, in
// one write each, so that lines of engines working at the same time never
// cut into one another. Each line says in words what it reports and names
// the file it concerns, in the host's own form.
#pragma once

#include <string>

// Writes the text and a line end as one write.
void writeConsoleLine(const std::string& text);

// A path of the engine (Windows form) as the host writes it; the path as it
// stands when the host has no form for it.
std::string consolePath(const std::string& windowsPath);
