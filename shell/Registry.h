#pragma once

#include <memory>
#include <string>

namespace keyloft {

// The shell's file-type entries, as keys below the classes root, each with a
// default text value. On Windows this is the registry itself; on freedesktop
// desktops the entries become the current user's desktop registration.
class Registry {
 public:
  // A key that CreateKey made or opened; closed when the object goes.
  class Key {
   public:
    virtual ~Key() = default;
    // Sets the default text value of `subKey` below this key, creating the
    // subkey when it is missing; of the key itself when `subKey` is empty.
    virtual void SetValue(const std::string& subKey, const std::string& value) = 0;
  };

  virtual ~Registry() = default;
  // Whether the key exists below the classes root.
  virtual bool OpenKey(const std::string& name) = 0;
  // Creates the key below the classes root, or opens it when it exists.
  virtual std::unique_ptr<Key> CreateKey(const std::string& name) = 0;
  // Makes the shell see the values set so far. A value that the shell holds
  // already is neither written again nor announced.
  virtual void Publish() = 0;
};

// The registry of the desktop this program runs on. Its failures are not
// reported: a value that cannot be written is left as it was.
std::unique_ptr<Registry> DesktopRegistry();

}  // namespace keyloft
