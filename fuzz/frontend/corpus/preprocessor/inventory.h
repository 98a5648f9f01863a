// The stock of the warehouse: items, their bins, and a history of moves.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "geometry.h"

namespace warehouse {

enum MoveKind { MOVE_IN, MOVE_OUT, MOVE_COUNT };

struct Item {
  std::string code;
  std::string title;
  int quantity;
  geometry::ShapeKind binShape;
};

struct Move {
  MoveKind kind;
  std::string code;
  int amount;
};

// A bounded stack that keeps the last moves for undo.
template <typename T, int Capacity>
class History {
 public:
  History() : size_(0) {}
  bool push(const T& value) {
    if (size_ == Capacity) {
      for (int i = 1; i < Capacity; ++i) items_[i - 1] = items_[i];
      --size_;
    }
    items_[size_++] = value;
    return true;
  }
  bool pop(T& value) {
    if (size_ == 0) return false;
    value = items_[--size_];
    return true;
  }
  int size() const { return size_; }

 private:
  T items_[Capacity];
  int size_;
};

class StockError {
 public:
  explicit StockError(const std::string& message) : message_(message) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

class Inventory {
 public:
  Inventory();
  ~Inventory();

  void add(const Item& item);
  void receive(const std::string& code, int amount);
  void ship(const std::string& code, int amount);
  bool undo();
  int quantity(const std::string& code) const;
  std::vector<std::string> lowStock(int threshold) const;

 private:
  Item* find(const std::string& code);
  const Item* find(const std::string& code) const;

  std::map<std::string, Item> items_;
  History<Move, 16> history_;
};

int totalQuantity(const Inventory& inventory, const std::vector<std::string>& codes);

}  // namespace warehouse
