// How a settings page opens, the Macro View settings dialog as much as each
// page of the style editor: behind a progress dialog, which it shows and
// destroys, the page fills its lists and initialises itself, the screen's
// font names are collected and offered in its font controls, its controls
// show the working copy, its themes are listed, and its preview is made and
// started.
#pragma once

#include <functional>
#include <span>

#include "macroviews/font_controls.h"

class CDialog;
class CDialogProgress;
class CEngineOptions;

struct SSettingsPageSteps {
  std::function<void()> fillLists;       // the fixed items, before the controls are bound
  std::function<void()> updateControls;  // every control from the working copy
  std::function<void()> fillThemeList;
  std::function<bool()> makePreview;     // the preview's window; false when there is none
  std::function<void()> startPreview;    // the sample analysed and the style handed over
  std::function<void()> started;         // what the page does once it is up (may be empty)
};

// Opens the page with the steps. Without options no font names are
// collected or offered.
void openSettingsPage(CDialog& page, CDialogProgress& progress, CEngineOptions* options,
                      std::span<CFontControls> fontControls, const SSettingsPageSteps& steps);
