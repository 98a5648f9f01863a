// The code model as text, one element a line: its kind, qualified name, the
// file and line of its first definition (else of its first declaration),
// separated by tabs. What checks compare models by, a program or a person.
#pragma once

#include <ostream>

class CClassRecord;

// The name of an element kind in the text: "class", "struct", "union",
// "enum", "namespace", "variable", "function", "placeholder" or "other".
const char* modelKindName(int kind);

// Writes every element under the root, depth first in the model's order.
void writeModelText(const CClassRecord& root, std::ostream& out);
