// The file-type entries in the Windows registry below HKEY_CLASSES_ROOT, in
// the system's ANSI code page. A value that holds its text already is not
// written again, and the shell is told of changed associations only when a
// value changed, so a registration that is in place costs a few reads.
#include <shlobj.h>
#include <windows.h>

#include <string>

#include "shell/Registry.h"

namespace keyloft {
namespace {

class ClassesRootKey : public Registry::Key {
 public:
  ClassesRootKey(HKEY key, bool& changed) : key_(key), changed_(changed) {}
  ClassesRootKey(const ClassesRootKey&) = delete;
  ClassesRootKey& operator=(const ClassesRootKey&) = delete;
  ~ClassesRootKey() override {
    if (key_ != nullptr) RegCloseKey(key_);
  }

  void SetValue(const std::string& subKey, const std::string& value) override {
    if (key_ == nullptr) return;
    const char* sub = subKey.empty() ? nullptr : subKey.c_str();
    if (Current(sub) == value) return;
    RegSetValueA(key_, sub, REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
    changed_ = true;
  }

 private:
  // The default value of the subkey; empty when there is none.
  std::string Current(const char* sub) const {
    LONG size = 0;
    if (RegQueryValueA(key_, sub, nullptr, &size) != ERROR_SUCCESS || size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    if (RegQueryValueA(key_, sub, text.data(), &size) != ERROR_SUCCESS) return {};
    text.resize(std::string(text.c_str()).size());
    return text;
  }

  HKEY key_;
  bool& changed_;
};

class WindowsRegistry : public Registry {
 public:
  bool OpenKey(const std::string& name) override {
    HKEY key = nullptr;
    if (RegOpenKeyA(HKEY_CLASSES_ROOT, name.c_str(), &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  std::unique_ptr<Key> CreateKey(const std::string& name) override {
    HKEY key = nullptr;
    if (RegCreateKeyA(HKEY_CLASSES_ROOT, name.c_str(), &key) != ERROR_SUCCESS) key = nullptr;
    return std::make_unique<ClassesRootKey>(key, changed_);
  }

  void Publish() override {
    if (changed_) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    changed_ = false;
  }

 private:
  bool changed_ = false;
};

}  // namespace

std::unique_ptr<Registry> DesktopRegistry() { return std::make_unique<WindowsRegistry>(); }

}  // namespace keyloft
