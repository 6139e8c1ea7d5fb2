#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace keyloft {

// A save or open dialog. The filter is "Name|pattern", e.g.
// "Exported User Files (*.klf)|*.klf"; the default extension (".klf") is added
// to a typed name that has none.
struct FileDialogSettings {
  enum class Kind { Save, Open };
  Kind kind = Kind::Open;
  std::string title;
  std::string proposedName;
  std::string filter;
  std::string defaultExtension;
  bool askBeforeReplacing = false;
};

class FileDialog {
 public:
  virtual ~FileDialog() = default;
  // The chosen path, or nothing when the user cancels.
  virtual std::optional<std::filesystem::path> Show(const FileDialogSettings& settings) = 0;
};

}  // namespace keyloft
