#include "inventory.h"

namespace warehouse {

Inventory::Inventory() {}

Inventory::~Inventory() {}

void Inventory::add(const Item& item) { items_[item.code] = item; }

Item* Inventory::find(const std::string& code) {
  std::map<std::string, Item>::iterator it = items_.find(code);
  return it == items_.end() ? 0 : &it->second;
}

const Item* Inventory::find(const std::string& code) const {
  std::map<std::string, Item>::const_iterator it = items_.find(code);
  return it == items_.end() ? 0 : &it->second;
}

void Inventory::receive(const std::string& code, int amount) {
  Item* item = find(code);
  if (item == 0) {
    throw StockError("unknown item " + code);
  }
  if (amount <= 0) {
    throw StockError("nothing to receive");
  }
  item->quantity += amount;
  Move move = {MOVE_IN, code, amount};
  history_.push(move);
}

void Inventory::ship(const std::string& code, int amount) {
  Item* item = find(code);
  if (item == 0) {
    throw StockError("unknown item " + code);
  } else if (item->quantity < amount) {
    throw StockError("not enough " + code);
  }
  item->quantity -= amount;
  Move move = {MOVE_OUT, code, amount};
  history_.push(move);
}

bool Inventory::undo() {
  Move last;
  if (!history_.pop(last)) {
    return false;
  }
  Item* item = find(last.code);
  if (item == 0) {
    return false;
  }
  switch (last.kind) {
    case MOVE_IN:
      item->quantity -= last.amount;
      break;
    case MOVE_OUT:
      item->quantity += last.amount;
      break;
    default:
      return false;
  }
  return true;
}

int Inventory::quantity(const std::string& code) const {
  const Item* item = find(code);
  return item ? item->quantity : 0;
}

std::vector<std::string> Inventory::lowStock(int threshold) const {
  std::vector<std::string> codes;
  for (std::map<std::string, Item>::const_iterator it = items_.begin(); it != items_.end(); ++it) {
    if (it->second.quantity < threshold) {
      codes.push_back(it->first);
    }
  }
  return codes;
}

int totalQuantity(const Inventory& inventory, const std::vector<std::string>& codes) {
  int total = 0;
  size_t i = 0;
  do {
    if (i >= codes.size()) break;
    total += inventory.quantity(codes[i]);
    ++i;
  } while (true);
  return total;
}

}  // namespace warehouse
