/*
 * Owns one diagram and forwards calls to it, so callers need no check of their own: with no
 * diagram, calls do nothing or give a zero size, false or null.
 */
#include "functionviews/nsd_holder.h"

void SNSDHolder::create(const SStatementNode& rootNode, SNSDStyle& style, const std::string& functionName,
                        int ratio, int originX, int originY) {
  // The node is kept by address, not copied, so it must outlive its use through root.
  zoomRatio = ratio;
  root = &rootNode;
  diagram = std::make_unique<CNSDDiagram>(rootNode, style, functionName, ratio, originX, originY);
}

void SNSDHolder::release() { diagram.reset(); }

void SNSDHolder::setDC(HDC context) {
  dc = context;
  // create hands no context on, so a new diagram gets one here.
  if (diagram) diagram->setDC(context);
}

void SNSDHolder::layout() {
  if (diagram) diagram->layout();
}

SIZE SNSDHolder::contentSize() const {
  if (!diagram) return {0, 0};
  return {diagram->contentWidth(), diagram->contentHeight()};
}

void SNSDHolder::paint() {
  if (diagram) diagram->paint();
}

void SNSDHolder::paintDetails(int mouseX, int mouseY) {
  if (diagram) diagram->paintDetails(mouseX, mouseY);
}

bool SNSDHolder::hover(int x, int y) { return diagram ? diagram->hover(x, y) : false; }

const CSourceUnit* SNSDHolder::hoveredUnit() const { return diagram ? diagram->hoveredUnit() : nullptr; }
