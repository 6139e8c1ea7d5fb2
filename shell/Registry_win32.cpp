// The file-type entries in the Windows registry below HKEY_CLASSES_ROOT. The
// program's UTF-8 texts are written as UTF-16, so that a folder named in any
// language reaches the registry as it is. A value that holds its text already
// is not written again, and the shell is told of changed associations only
// when a value changed, so a registration that is in place costs a few reads.
#include <string>

#include "platform/WindowsText.h"
#include "shell/Registry.h"

// After every header of this program: see platform/OsFile_win32.cpp.
#include <windows.h>
// shlobj.h needs the types of <windows.h>.
#include <shlobj.h>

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
    const std::wstring subName = os::WideFromUtf8(subKey);
    const wchar_t* sub = subKey.empty() ? nullptr : subName.c_str();
    const std::wstring text = os::WideFromUtf8(value);
    if (Current(sub) == text) return;
    RegSetValueW(key_, sub, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    changed_ = true;
  }

 private:
  // The default value of the subkey; empty when there is none.
  std::wstring Current(const wchar_t* sub) const {
    LONG size = 0;
    if (RegQueryValueW(key_, sub, nullptr, &size) != ERROR_SUCCESS || size <= 2) return {};
    std::wstring text(static_cast<std::size_t>(size) / sizeof(wchar_t), L'\0');
    if (RegQueryValueW(key_, sub, text.data(), &size) != ERROR_SUCCESS) return {};
    text.resize(std::wstring(text.c_str()).size());
    return text;
  }

  HKEY key_;
  bool& changed_;
};

class WindowsRegistry : public Registry {
 public:
  bool OpenKey(const std::string& name) override {
    HKEY key = nullptr;
    if (RegOpenKeyW(HKEY_CLASSES_ROOT, os::WideFromUtf8(name).c_str(), &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }

  std::unique_ptr<Key> CreateKey(const std::string& name) override {
    HKEY key = nullptr;
    if (RegCreateKeyW(HKEY_CLASSES_ROOT, os::WideFromUtf8(name).c_str(), &key) != ERROR_SUCCESS) key = nullptr;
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
