// Commands typed at the warehouse console.
#pragma once

#include <string>
#include <vector>

#include "inventory.h"

namespace warehouse {

enum CommandKind { CMD_NONE, CMD_RECEIVE, CMD_SHIP, CMD_UNDO, CMD_REPORT, CMD_QUIT };

struct Command {
  CommandKind kind;
  std::string code;
  int amount;
};

Command parseCommand(const std::string& line);
int runCommand(Inventory& inventory, const Command& command, std::string& reply);
// Runs the commands of a script, one a line; gives how many ran, or -1 at
// the first that failed.
int runScript(Inventory& inventory, const std::vector<std::string>& lines, std::string& log);

}  // namespace warehouse
