/*
 * Keeps registry keys and values in memory for tests. CreateKey adds the name to keys, which
 * OpenKey consults. The returned key appends each value to written with its full path, in call
 * order.
 */
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Error.h"
#include "shell/Registry.h"

namespace keyloft::test {

// Keeps the values in memory, by key path, and records their order.
class FakeRegistry : public Registry {
 public:
  bool OpenKey(const std::string& name) override { return keys.contains(name); }
  std::unique_ptr<Key> CreateKey(const std::string& name) override {
    keys.insert(name);
    return std::make_unique<FakeKey>(*this, name);
  }
  void Publish() override { ++published; }

  std::set<std::string> keys;
  std::vector<std::pair<std::string, std::string>> written;  // key path, value
  int published = 0;
  bool failWrites = false;

 private:
  class FakeKey : public Key {
   public:
    FakeKey(FakeRegistry& r, std::string name) : r_(r), name_(std::move(name)) {}
    void SetValue(const std::string& subKey, const std::string& value) override {
      if (r_.failWrites) throw Error(kErrPermissionDenied, "no");
      // An empty subKey records the value under the key's own path; otherwise key "a" with subKey
      // "b" gives "a\\b".
      r_.written.emplace_back(subKey.empty() ? name_ : name_ + "\\" + subKey, value);
    }

   private:
    FakeRegistry& r_;
    std::string name_;
  };
};

}  // namespace keyloft::test
