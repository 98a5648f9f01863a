// The objects the style editor keeps from its start to its end: the drawing
// locks of the flow and Nassi-Shneiderman previews, its options object (of
// which it uses only the font names; it neither loads nor saves options) and
// the empty text of message numbers the table lacks. The Macro View
// preview's lock and the two pseudo-elements of the box painter are the
// engine code's own (host/static_objects.h).
#pragma once

#include "platform/threads.h"

class CEngineOptions;

// Each guards the drawing of its preview kind against a paint that starts
// while another paint of the same kind still runs on the same thread.
extern platform::CSlotLock flowPreviewLock;
extern platform::CSlotLock nsdPreviewLock;

// Made on first use, over the program's folder.
CEngineOptions& editorOptions();

const char* emptyLanguageText();
