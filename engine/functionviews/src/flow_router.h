// The connectors of a placed flow chart: where each link's line runs, its
// arrow head and the labels beside it.
#pragma once

#include "functionviews/flow_chart.h"

// Fills the chart's routes and labels from its links and the places of its
// cells (the layout has run); the explain font of the chart's ratio block
// measures the labels.
void routeFlowChart(CFlowChart& chart);

// A route under construction: each point adds a segment from the last one.
class CRouteBuilder {
 public:
  CRouteBuilder(int line, const SFlowCell* source, const SFlowCell* target);
  CRouteBuilder& from(int x, int y);
  CRouteBuilder& to(int x, int y);
  // Ends the route with an arrow head at the tip.
  CRouteBuilder& arrow(int x, int y, int direction);
  SFlowRoute take(int arrowSize);

 private:
  SFlowRoute route_;
};
