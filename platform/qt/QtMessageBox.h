#pragma once

#include <functional>

#include "platform/MessageBox.h"

class QObject;

namespace keyloft {

// Message boxes over the program's active window, without an icon.
class QtMessageBox : public MessageBox {
 public:
  Answer Show(const std::string& text, const std::string& title, Buttons buttons) override;
};

// Closes every open message box as if nobody answered it (a question gets
// No), then runs `then` once each box has returned to the code that showed
// it, which may still use what `then` takes down. Nothing runs when
// `context` goes first.
void CloseMessageBoxes(QObject* context, std::function<void()> then);

}  // namespace keyloft
