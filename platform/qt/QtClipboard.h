#pragma once

#include "platform/Clipboard.h"

namespace keyloft {

// The system clipboard through Qt.
class QtClipboard : public Clipboard {
 public:
  void SetText(const std::string& text, bool secret) override;
  std::string Text() override;
  void Clear() override;
};

}  // namespace keyloft
