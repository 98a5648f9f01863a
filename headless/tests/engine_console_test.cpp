// The engine's console lines as the host shows them: what the user must know
// about their files, named as the host's own; none of the engines' state
// changes, nor the scanner's complaint, which runs into the next line.
#include <gtest/gtest.h>

#include <sstream>

#include "headless/engine_console.h"

namespace {

TEST(EngineConsoleTest, TheUserSeesProblemsWithTheirFilesAndNoStateChanges) {
  const struct {
    const char* line;
    const char* shown;  // null: left out
  } cases[] = {
      {"Include file: /p/a.h : cannot be opened", "x: Include file: /p/a.h : cannot be opened"},
      {"Source file: /p/gone.cpp cannot be opened", "x: Source file: /p/gone.cpp cannot be opened"},
      {"Project: /p/App.dsp : cannot be opened", "x: Project: /p/App.dsp : cannot be opened"},
      {"Analysis: preprocessing stopped in /p/a.cpp", "x: Analysis: preprocessing stopped in /p/a.cpp"},
      {"Project File Open Error: b.cpp", "x: Project File Open Error: b.cpp"},
      {"Analysis stopped", nullptr},
      {"Analysis: stopped before the last file", nullptr},
      {"Analysis: the files are parsed", nullptr},
      {"Parsing : /p/a.cpp", nullptr},
      {"Project source: /p/a.cpp", nullptr},
      {"Analysis: /p/a.cpp added to the files to analyse (0 -> 1)", nullptr},
      {"Analysis: /p/a.cpp already among the files to analyse (1 -> 1)", nullptr},
      {"", nullptr},
      // The scanner's complaint, and its character at the start of the next
      // line.
      {"---------- Error Unkonwn Token  ---------- ", nullptr},
      {"<@>Include file: /p/a.h : cannot be opened", "x: Include file: /p/a.h : cannot be opened"},
      {"<$>Parsing : /p/a.cpp", nullptr},
      {"<`>", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> shown = headless::shownEngineLine("x", c.line);
    if (c.shown == nullptr)
      EXPECT_FALSE(shown) << c.line << " -> " << *shown;
    else
      EXPECT_EQ(shown.value_or("(left out)"), c.shown) << c.line;
  }
}

// The buffer takes output in any pieces and writes whole lines, the last one
// too when it has no line end.
TEST(EngineConsoleTest, TheBufferWritesWholeLinesFromAnyPieces) {
  std::ostringstream target;
  {
    headless::CEngineConsole console(target, "x");
    std::ostream engine(&console);
    engine << "Analysis stopped\nInclude file: /p/a.h" << std::flush << " : cannot be opened\n";
    engine << "---------- Error Unkonwn Token  ---------- \n<@>";
    engine << 'P' << "arsing : /p/a.cpp\nSource file: /p/b.cpp cannot be opened";
  }
  EXPECT_EQ(target.str(), "x: Include file: /p/a.h : cannot be opened\nx: Source file: /p/b.cpp cannot be opened\n");
}

}  // namespace
