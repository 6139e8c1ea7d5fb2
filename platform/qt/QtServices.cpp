/*
 * Owns one Qt implementation of each desktop service and hands them out as a Services of
 * references.
 */
#include "platform/qt/QtServices.h"

#include "platform/qt/QtBackgroundWork.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtProgramStart.h"
#include "platform/qt/QtShellOpen.h"
#include "platform/qt/QtWaitCursor.h"

namespace keyloft {

// Kept on the heap, so the references in services_ point at objects whose address never changes.
struct QtServices::Parts {
  QtMessageBox messages;
  QtFileDialog files;
  QtWaitCursor waitCursor;
  QtClipboard clipboard;
  QtShellOpen shell;
  QtProgramStart programs;
  QtBackgroundWork background;
};

// Binding services_ to parts_'s members needs parts_ built first, so parts_ must be declared
// before services_.
QtServices::QtServices()
    : parts_(std::make_unique<Parts>()),
      services_{
          parts_->messages, parts_->files,    parts_->waitCursor, parts_->clipboard,
          parts_->shell,    parts_->programs, parts_->background,
      } {}

QtServices::~QtServices() = default;

}  // namespace keyloft
