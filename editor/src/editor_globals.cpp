#include "editor/editor_globals.h"

#include "editor/language.h"
#include "host/engine_options.h"

namespace {
constexpr char kEmptyText[] = "";
}

platform::CSlotLock flowPreviewLock;
platform::CSlotLock nsdPreviewLock;

CEngineOptions& editorOptions() {
  // Never loaded and never saved: the editor must not touch the engine's
  // settings or the setting files of the install folder.
  static CEngineOptions options(getExeFolder(), CEngineOptions::kNotStored);
  return options;
}

const char* emptyLanguageText() { return kEmptyText; }
