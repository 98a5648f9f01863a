// What the bars of the element and relation views ask of the application
// object: the roll commands and the element filter, routed to the view of
// the active type, and the relation options. The bars live below the
// application, so they reach it through this interface.
#pragma once

class IViewCommands {
 public:
  virtual ~IViewCommands() = default;
  virtual void rollAll() = 0;
  virtual void unrollAll() = 0;
  virtual void rollAttributes() = 0;
  virtual void unrollAttributes() = 0;
  virtual void rollMethods() = 0;
  virtual void unrollMethods() = 0;
  // The element filter: a DrawingContents list index.
  virtual void setDrawingContents(int index) = 0;
  virtual int getDrawingContents() const = 0;
  virtual void redrawSelectionOnly() = 0;
  virtual void resizeWindows() = 0;
  // Store the relation option and, while the Macro Relation view runs,
  // regroup its graph.
  virtual void setRelationGrouping(bool value) = 0;
  virtual void setRelationShowInheritance(bool value) = 0;
  virtual void setRelationShowReference(bool value) = 0;
};
