// The header/source swap button of the main bar and of the element views'
// bar. Its release is reported to the connector, which opens the partner
// file; the click itself does nothing.
#pragma once

#include "host/text_button.h"

class CSwapFileButton final : public CTextButton {
 public:
  void clicked() override {}
};
