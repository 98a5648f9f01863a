// The Visual Studio .NET connector's options dialog: the analysis, view and
// predefined-word options act on the engine at once; the toolbar contents
// are written on OK; Cancel puts back what the dialog changed live, except
// the open delay.
#pragma once

#include <string>

#include "connectors/connector_engine.h"
#include "platform/dialog.h"

class COptionsDialog {
 public:
  explicit COptionsDialog(IConnectorEngine& engine) : engine_(engine) {}

  // Runs the dialog modally over the owner: IDOK, IDCANCEL, or -1 when the
  // dialog cannot be made.
  INT_PTR run(HWND owner);

  // The names of the IDE toolbar's ten controls, by toolbar-content index.
  static const char* const kToolbarNames[10];
  static const platform::DialogTemplate& dialogTemplate();

 private:
  static INT_PTR procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void onInitDialog();
  void onCommand(int id, int code);
  void fillLists();
  void resetLists();
  void moveSelected(int from, int to);
  void onDefault();
  void onOk();
  void onCancel();

  IConnectorEngine& engine_;
  HWND dialog_ = nullptr;
  // What the dialog found when it opened, for Cancel.
  bool fixedSize_ = false;
  bool pauseOnBuild_ = false;
  int sortType_ = 0;
};
