#pragma once

#include <string>
#include <vector>

namespace keyloft {

inline constexpr char kPlaceholderEntry[] = "<Please Create a New Account>";

// The login window's list of user names, entry i being user i, with its
// selection and the state of the "Delete..." and "Export..." menu items. While
// there are no users it holds the placeholder entry alone, selected, and the
// two items are disabled. The window shows what this holds.
class UserList {
 public:
  const std::vector<std::string>& entries() const { return entries_; }
  int selected() const { return selected_; }
  bool deleteAndExportEnabled() const { return !placeholder_; }
  bool holdsPlaceholder() const { return placeholder_; }
  // The number of users listed.
  int userCount() const { return placeholder_ ? 0 : static_cast<int>(entries_.size()); }

  void Clear() {
    entries_.clear();
    selected_ = -1;
    placeholder_ = false;
  }
  void ShowPlaceholder() {
    entries_.assign(1, kPlaceholderEntry);
    selected_ = 0;
    placeholder_ = true;
  }
  // Appends a user's name and selects it; the placeholder entry goes first.
  void AppendSelected(std::string name) {
    if (placeholder_) Clear();
    entries_.push_back(std::move(name));
    selected_ = static_cast<int>(entries_.size()) - 1;
  }
  void Append(std::string name) { entries_.push_back(std::move(name)); }
  void Select(int index) {
    if (index >= 0 && index < static_cast<int>(entries_.size())) selected_ = index;
  }

 private:
  std::vector<std::string> entries_;
  int selected_ = -1;
  bool placeholder_ = false;
};

}  // namespace keyloft
