#pragma once

#include "platform/ShellOpen.h"

namespace keyloft {

// Opens documents and addresses with the desktop's registered programs.
class QtShellOpen : public ShellOpen {
 public:
  void OpenFile(const std::filesystem::path& path) override;
  void OpenUrl(const std::string& url) override;
};

}  // namespace keyloft
