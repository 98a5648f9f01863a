// The connectors' recording engine: an export it gives no answer of its own
// is still implemented, recorded with its arguments and answering nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connectors/testing/recording_engine.h"

namespace {

TEST(RecordingEngine, ExportsWithoutAnAnswerOfTheirOwnAreRecordedWithTheirArguments) {
  CRecordingEngine engine;
  IConnectorEngine& connector = engine;
  EXPECT_FALSE(connector.findContent(3, -4, true));
  EXPECT_EQ(connector.getPercent(), 0);
  connector.setFunctionAutoMove(false);
  HWND window = nullptr;
  connector.setHWnd(&window);  // answered by the recording engine itself
  EXPECT_EQ(engine.windowAddress, &window);
  EXPECT_EQ(engine.calls,
            (std::vector<std::string>{"findContent 3,-4,true", "getPercent", "setFunctionAutoMove false", "setHWnd"}));
}

}  // namespace
