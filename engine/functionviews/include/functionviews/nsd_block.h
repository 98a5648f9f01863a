// One block of a Nassi-Shneiderman diagram: a statement, or a compound
// statement whose children are nested blocks.
#pragma once

#include <string>
#include <vector>

class CSourceUnit;

// The kind of the diagram's root block.
constexpr int NSD_ROOT = 59;

struct SNSDBlock {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // The caption area: the header of an if, loop, switch, case or catch, the
  // text of a statement block.
  int textWidth = 0;
  int textHeight = 0;
  // The area of the children.
  int innerWidth = 0;
  int innerHeight = 0;
  // If and else-if blocks: the width of the yes column.
  int split = 0;
  // 33 if, 34 else if, 35 else, 36 for, 37 while, 38 do, 43 switch, 45 case,
  // 46 default, 47 try, 48 catch, 49 statements, NSD_ROOT; 0 for a block
  // without units, which is neither sized nor drawn.
  int kind = 0;
  bool hasBody = false;
  // The statement's own unit first; a do block's last unit is its while, a
  // statement block holds one unit per merged statement. Not owned.
  std::vector<const CSourceUnit*> units;
  std::vector<SNSDBlock> children;
  std::vector<std::string> captions;
};
