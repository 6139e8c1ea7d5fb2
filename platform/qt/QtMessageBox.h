#pragma once

#include "platform/MessageBox.h"

namespace keyloft {

// Message boxes over the program's active window, without an icon.
class QtMessageBox : public MessageBox {
 public:
  Answer Show(const std::string& text, const std::string& title, Buttons buttons) override;
};

}  // namespace keyloft
