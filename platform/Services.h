#pragma once

#include "platform/BackgroundWork.h"
#include "platform/Clipboard.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ProgramStart.h"
#include "platform/ShellOpen.h"
#include "platform/WaitCursor.h"

namespace keyloft {

// What the logic needs of the desktop. The program passes the Qt
// implementations; tests pass scripted fakes.
struct Services {
  MessageBox& messages;
  FileDialog& files;
  WaitCursor& waitCursor;
  Clipboard& clipboard;
  ShellOpen& shell;
  ProgramStart& programs;
  BackgroundWork& background;
};

}  // namespace keyloft
