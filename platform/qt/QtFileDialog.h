#pragma once

#include "platform/FileDialog.h"

namespace keyloft {

// Save and open dialogs over the program's active window.
class QtFileDialog : public FileDialog {
 public:
  std::optional<std::filesystem::path> Show(const FileDialogSettings& settings) override;
};

}  // namespace keyloft
