// The Nassi-Shneiderman part of a function record: the diagram of the
// function's statement tree, made at a zoom ratio and an origin, and the
// operations through which the Function View engine lays it out, paints it
// and follows the mouse over it.
#pragma once

#include <memory>
#include <string>

#include "functionviews/nsd_diagram.h"

struct SNSDHolder {
  // Makes the diagram anew; the one before is dropped.
  void create(const SStatementNode& root, SNSDStyle& style, const std::string& functionName, int zoomRatio,
              int originX, int originY);
  // Drops the diagram.
  void release();
  // Every call below does nothing (or answers nothing) without a diagram.
  void setDC(HDC dc);
  void layout();
  // The laid-out size, the origin included.
  SIZE contentSize() const;
  void paint();
  void paintDetails(int mouseX, int mouseY);
  bool hover(int x, int y);
  const CSourceUnit* hoveredUnit() const;

  int zoomRatio = 0;
  HDC dc = nullptr;
  const SStatementNode* root = nullptr;  // not owned
  std::unique_ptr<CNSDDiagram> diagram;
};
