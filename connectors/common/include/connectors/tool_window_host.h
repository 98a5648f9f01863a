// What the diagram tool window asks of the IDE that hosts it: the things it
// cannot do itself. Each connector carries them out in its own IDE; the
// headless IDE host prints them.
#pragma once

#include <optional>
#include <string>

class IToolWindowHost {
 public:
  virtual ~IToolWindowHost() = default;

  // Opens the file in the editor at the line; jumpFirst asks for the
  // preliminary jump some IDEs need to bring the line into view.
  virtual void openSourceLine(const std::string& path, int line, bool jumpFirst) = 0;
  // Opens the header/source partner of the active document.
  virtual void openPartnerFile() = 0;
  // The class builder's results: inserts its code at the caret, or adds its
  // files to the project (each fetches what it needs from the engine).
  virtual void insertBuilderCode() = 0;
  virtual void addBuilderFiles() = 0;

  // The name (not the path) of the IDE's active document; none without one.
  virtual std::optional<std::string> activeDocumentName() = 0;
  virtual void setCaption(const std::string& caption) = 0;
  // The caret line of the active document's selection, when there is one to
  // report.
  virtual std::optional<int> caretLine() = 0;

  // Where the IDE shows the engine's state in its own menus and toolbars;
  // nothing by default.
  virtual void refreshElementUi(int drawingContents) {}
  virtual void refreshViewTypeUi(int activeType) {}
  virtual void refreshRunStateUi(int runState) {}
};
