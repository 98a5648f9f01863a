// What the Default button of every connector's options dialog puts back:
// boxes of free size, a pause while the IDE builds, the second sort order,
// and in the dialogs that offer one, the default open delay.
#pragma once

#include "connectors/connector_engine.h"
#include "platform/dialog.h"

// The dialog's controls of those options, by id; 0 for one it has not.
struct SOptionControls {
  int fixedSize = 0;
  int pauseOnBuild = 0;
  int sortType = 0;
  int openDelay = 0;
};

// Sets the controls and the engine's options to the defaults.
void restoreDefaultOptions(HWND dialog, const SOptionControls& controls, IConnectorEngine& engine);
