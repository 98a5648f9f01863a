// The drop-down list's scroll track: which row a point on the track makes the
// first row shown.
#pragma once

#include <algorithm>

namespace host_drawing {

// The track formula over a scroll-bar zone of zoneHeight pixels starting at
// zoneTop: (item count - visible count) * (y - zone top - 31) / (zone height
// - 61), held between 0 and the last first row. A zone of exactly 61 pixels
// leaves nothing to divide by, and the first row stays where it is.
inline int trackFirstVisible(int y, int zoneTop, int zoneHeight, int itemCount, int visibleCount,
                             int current) {
  int divisor = zoneHeight - 61;
  if (divisor == 0) return current;
  int last = std::max(itemCount - visibleCount, 0);
  int row = (itemCount - visibleCount) * (y - zoneTop - 31) / divisor;
  return std::clamp(row, 0, last);
}

}  // namespace host_drawing
