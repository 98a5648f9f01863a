// The style editor's numbered message texts and the folder of its program.
//
// The texts come from "language.ini" beside the program: one text a line, the
// first four characters its number, the fifth a separator, the rest the text
// as it stands. The table is filled once, before any window exists, and a
// text taken from it stays valid for the life of the program. Every file the
// editor reads or writes is named on the program's folder.
#pragma once

#include <string>

// Fills the table from "language.ini" of the folder (a Windows-form path
// without a trailing backslash); a file that cannot be read leaves the table
// empty. What the table held before is dropped.
void loadLanguageTable(const std::string& folder);
// The text of the number, or an empty text when the table has none; never
// null.
const char* getLanguageText(int number);
// Empties the table (at the program's end).
void releaseLanguageTable();

// The folder of the running program, Windows form, without a trailing
// backslash; empty when the program's path has no backslash.
std::string getExeFolder();
// Names another folder as the program's (a test's install folder); an empty
// text goes back to the program's own.
void setExeFolder(const std::string& windowsPath);
