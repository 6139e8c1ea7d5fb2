#pragma once

#include <filesystem>
#include <string>

namespace keyloft {

// Hands a document or an address to the desktop, which opens it with the
// program registered for it. Nothing is reported back.
class ShellOpen {
 public:
  virtual ~ShellOpen() = default;
  // A local document, such as a manual.
  virtual void OpenFile(const std::filesystem::path& path) = 0;
  // A web or "mailto:" address; the caller has checked it.
  virtual void OpenUrl(const std::string& url) = 0;
};

}  // namespace keyloft
