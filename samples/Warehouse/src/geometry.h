// Shapes of the storage bins: each bin has a footprint that decides how many
// items fit on a shelf.
#pragma once

#include <string>

namespace warehouse {
namespace geometry {

enum ShapeKind { SHAPE_CIRCLE, SHAPE_RECTANGLE, SHAPE_TRIANGLE };

struct Point {
  double x;
  double y;
};

// A measured value is either a whole count or a length.
union Measure {
  int count;
  double length;
};

class Shape {
 public:
  explicit Shape(ShapeKind kind) : kind_(kind) {}
  virtual ~Shape() {}
  virtual double area() const = 0;
  virtual std::string name() const = 0;
  ShapeKind kind() const { return kind_; }

 protected:
  Point origin_;

 private:
  ShapeKind kind_;
};

class Circle : public Shape {
 public:
  explicit Circle(double radius);
  double area() const;
  std::string name() const;

 private:
  double radius_;
};

class Rectangle : public Shape {
 public:
  Rectangle(double width, double height);
  double area() const;
  std::string name() const;
  bool isSquare() const;

 private:
  double width_;
  double height_;
};

class Triangle : public Shape {
 public:
  Triangle(double base, double height);
  double area() const;
  std::string name() const;

 private:
  double base_;
  double height_;
};

Shape* makeShape(ShapeKind kind, double a, double b);
int shelfCapacity(const Shape& shape, double shelfArea);

}  // namespace geometry
}  // namespace warehouse
