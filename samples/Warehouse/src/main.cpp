// The warehouse console: reads commands and keeps the stock.
#include <iostream>
#include <string>

#include "commands.h"
#include "geometry.h"
#include "inventory.h"

using namespace warehouse;

int g_commandCount = 0;

static void stockShelves(Inventory& inventory) {
  Item bolts = {"B100", "Bolts", 40, geometry::SHAPE_CIRCLE};
  Item panels = {"P200", "Panels", 3, geometry::SHAPE_RECTANGLE};
  Item wedges = {"W300", "Wedges", 12, geometry::SHAPE_TRIANGLE};
  inventory.add(bolts);
  inventory.add(panels);
  inventory.add(wedges);
}

static void printCapacities() {
  for (int kind = geometry::SHAPE_CIRCLE; kind <= geometry::SHAPE_TRIANGLE; ++kind) {
    geometry::Shape* shape = geometry::makeShape(static_cast<geometry::ShapeKind>(kind), 2, 3);
    if (shape == 0) continue;
    std::cout << shape->name() << ": " << geometry::shelfCapacity(*shape, 40) << "\n";
    delete shape;
  }
}

int main() {
  Inventory inventory;
  stockShelves(inventory);
  printCapacities();
  std::string line;
  while (std::getline(std::cin, line)) {
    ++g_commandCount;
    std::string reply;
    int result = runCommand(inventory, parseCommand(line), reply);
    if (result > 0) break;
    std::cout << reply << "\n";
  }
  return 0;
}
