#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace keyloft {

// Slows down guessing at the login: after three wrong passwords for one key
// (the user's identity, as the caller names it), every further try waits
// first, 1 s, then 2, 4, 8, 16 and from then on 30 s. The right password
// forgets the key's wrong tries. One object serves the whole process, so
// that another login window does not start the count anew; it is safe to use
// from several threads.
class WrongPasswordDelay {
 public:
  // How long the next try for `key` waits before its password is checked.
  std::chrono::milliseconds PauseBefore(const std::string& key) const;
  // A try for `key` had the wrong password.
  void Wrong(const std::string& key);
  // A try for `key` had the right password.
  void Right(const std::string& key);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, int> wrongTries_;
};

}  // namespace keyloft
