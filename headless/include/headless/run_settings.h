// The settings the headless host gives the engine before it loads, in the
// run's own registry.
#pragma once

#include <string>

namespace headless {

// Writes into the registry in use that both function views draw at the zoom
// ratio (1, 4 or 16), the flow chart's cells widened to their texts ("Flow
// Sequence", "NSD Ratio", "Flow Full"). False with a message.
bool writeFunctionViewRatio(int ratio, std::string& error);

}  // namespace headless
