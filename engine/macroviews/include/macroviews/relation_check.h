// A check of the relation graph's lines against its node boxes, for tests
// and tools. A sound line starts on the bottom of the node it leaves and
// ends on the top of the node it enters, runs only across and down, stays
// inside the diagram, passes behind no node, passes a row of nodes only
// beside it (never between two of its nodes, where it would read as a line
// of theirs), and shares no stretch with a line of another bundle.
#pragma once

#include <string>
#include <vector>

class CMacroRelationGraph;

// One text per fault, in the order of the lines; none when all are sound.
std::vector<std::string> checkRelationRoutes(const CMacroRelationGraph& graph);

// The written type name of a member and the class it names, seen plainly:
// the written parts must end the class's scoped path, and of the classes
// whose path they end, the one in the nearest scope around the class that
// holds the member is meant (the class itself first). A member whose name
// none of the scopes around it can reach (a using-declaration, a base) is
// not judged. One text per reference line whose class no member of its user
// names so, and per member that names a class of the graph that draws no
// line from it.
std::vector<std::string> checkReferenceTargets(const CMacroRelationGraph& graph);
