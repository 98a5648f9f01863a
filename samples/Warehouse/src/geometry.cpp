#include "geometry.h"

namespace warehouse {
namespace geometry {

static const double kPi = 3.14159265358979;

Circle::Circle(double radius) : Shape(SHAPE_CIRCLE), radius_(radius) {}

double Circle::area() const { return kPi * radius_ * radius_; }

std::string Circle::name() const { return "circle"; }

Rectangle::Rectangle(double width, double height)
    : Shape(SHAPE_RECTANGLE), width_(width), height_(height) {}

double Rectangle::area() const { return width_ * height_; }

std::string Rectangle::name() const {
  if (isSquare()) {
    return "square";
  }
  return "rectangle";
}

bool Rectangle::isSquare() const { return width_ == height_; }

Triangle::Triangle(double base, double height)
    : Shape(SHAPE_TRIANGLE), base_(base), height_(height) {}

double Triangle::area() const { return base_ * height_ / 2; }

std::string Triangle::name() const { return "triangle"; }

Shape* makeShape(ShapeKind kind, double a, double b) {
  switch (kind) {
    case SHAPE_CIRCLE:
      return new Circle(a);
    case SHAPE_RECTANGLE:
      return new Rectangle(a, b);
    case SHAPE_TRIANGLE:
      return new Triangle(a, b);
    default:
      break;
  }
  return 0;
}

int shelfCapacity(const Shape& shape, double shelfArea) {
  double footprint = shape.area();
  if (footprint <= 0) {
    return 0;
  } else if (footprint > shelfArea) {
    return 0;
  } else if (footprint * 2 > shelfArea) {
    return 1;
  } else {
    int count = 0;
    double used = 0;
    while (used + footprint <= shelfArea) {
      used += footprint;
      ++count;
    }
    return count;
  }
}

}  // namespace geometry
}  // namespace warehouse
