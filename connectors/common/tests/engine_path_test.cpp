// The one rule for the paths the connectors hand the engine: the ANSI form
// whole, within the engine's buffers, or nothing.
#include <gtest/gtest.h>

#include "connectors/engine_path.h"
#include "platform/com_object.h"

namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(EnginePathTest, APathThatDoesNotFitTheEnginesBufferIsDropped) {
  struct SCase {
    std::string text;
    bool kept;
  };
  const SCase cases[] = {
      {"Z:\\w\\a.cpp", true},
      {"", true},
      {"Z:\\" + std::string(256, 'x'), true},   // 259 bytes and the NUL
      {"Z:\\" + std::string(257, 'x'), false},  // the NUL would not fit
      {"Z:\\" + std::string(300, 'x'), false},
      // Bytes count, not characters: 132 characters in 261 bytes.
      {"Z:\\" + repeated("\xC3\xA9", 129), false},
  };
  for (const SCase& c : cases) {
    CComBSTR text(c.text);
    const std::optional<std::string> path = enginePath(text.m_str);
    EXPECT_EQ(path.has_value(), c.kept) << c.text.size();
    if (path) {
      EXPECT_EQ(*path, c.text);
    }
    EXPECT_EQ(enginePath(&text.m_str), path) << "by address";
  }
  BSTR none = nullptr;
  EXPECT_EQ(enginePath(none), "");
  EXPECT_EQ(enginePath(&none), "");
  EXPECT_EQ(enginePath(static_cast<const BSTR*>(nullptr)), "");
}

}  // namespace
