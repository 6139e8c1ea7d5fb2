#include "QtServices.h"

#include "QtClipboard.h"
#include "QtFileDialog.h"
#include "QtMessageBox.h"
#include "QtShellOpen.h"
#include "QtWaitCursor.h"

namespace keyloft {

struct QtServices::Parts {
  QtMessageBox messages;
  QtFileDialog files;
  QtWaitCursor waitCursor;
  QtClipboard clipboard;
  QtShellOpen shell;
};

QtServices::QtServices()
    : parts_(std::make_unique<Parts>()),
      services_{parts_->messages, parts_->files, parts_->waitCursor, parts_->clipboard, parts_->shell} {}

QtServices::~QtServices() = default;

}  // namespace keyloft
