#pragma once

#include "Clipboard.h"
#include "FileDialog.h"
#include "MessageBox.h"
#include "ShellOpen.h"
#include "WaitCursor.h"

namespace keyloft {

// What the logic needs of the desktop. The program passes the Qt
// implementations; tests pass scripted fakes.
struct Services {
  MessageBox& messages;
  FileDialog& files;
  WaitCursor& waitCursor;
  Clipboard& clipboard;
  ShellOpen& shell;
};

}  // namespace keyloft
