// The one operation every in-window control shares: the command it performs.
// Buttons and the drop-down list each derive one small class per command that
// overrides clicked() and holds a pointer to what it acts on.
#pragma once

class CClickable {
 public:
  virtual ~CClickable() = default;
  virtual void clicked() = 0;
};
