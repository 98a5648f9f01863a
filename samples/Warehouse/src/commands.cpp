#include "commands.h"

#include <sstream>

namespace warehouse {

Command parseCommand(const std::string& line) {
  Command command = {CMD_NONE, "", 0};
  std::istringstream in(line);
  std::string word;
  if (!(in >> word)) {
    goto done;
  }
  if (word == "receive") {
    command.kind = CMD_RECEIVE;
  } else if (word == "ship") {
    command.kind = CMD_SHIP;
  } else if (word == "undo") {
    command.kind = CMD_UNDO;
    goto done;
  } else if (word == "report") {
    command.kind = CMD_REPORT;
    goto done;
  } else if (word == "quit") {
    command.kind = CMD_QUIT;
    goto done;
  } else {
    goto done;
  }
  if (!(in >> command.code >> command.amount)) {
    command.kind = CMD_NONE;
  }
done:
  return command;
}

int runCommand(Inventory& inventory, const Command& command, std::string& reply) {
  try {
    switch (command.kind) {
      case CMD_RECEIVE:
        inventory.receive(command.code, command.amount);
        reply = "received";
        break;
      case CMD_SHIP:
        inventory.ship(command.code, command.amount);
        reply = "shipped";
        break;
      case CMD_UNDO:
        reply = inventory.undo() ? "undone" : "nothing to undo";
        break;
      case CMD_REPORT: {
        std::vector<std::string> low = inventory.lowStock(5);
        reply = "low:";
        for (size_t i = 0; i < low.size(); ++i) reply += " " + low[i];
        break;
      }
      case CMD_QUIT:
        return 1;
      default:
        reply = "unknown command";
        return -1;
    }
  } catch (const StockError& error) {
    reply = error.message();
    return -1;
  } catch (...) {
    reply = "failed";
    return -1;
  }
  return 0;
}

int runScript(Inventory& inventory, const std::vector<std::string>& lines, std::string& log) {
  int done = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) {
      continue;
    } else if (line[0] == '#') {
      log += line.substr(1) + "\n";
      continue;
    } else if (line.size() > 80) {
      log += "line too long\n";
      return -1;
    }
    std::string reply;
    switch (runCommand(inventory, parseCommand(line), reply)) {
      case 0:
        log += reply + "\n";
        ++done;
        break;
      case 1:
        return done;
      default:
        log += line + ": " + reply + "\n";
        return -1;
    }
  }
  return done;
}

}  // namespace warehouse
