#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keyloft::cli {

// `text` (UTF-8) as a JSON string, quotes included: the quote, the backslash
// and the control characters escaped.
std::string JsonString(std::string_view text);

// One JSON object, its members in the order added.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, std::string_view text);
  JsonObject& Add(std::string_view key, std::int64_t number);
  std::string Text() const { return "{" + members_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string members_;
};

// A JSON array of the objects, one on each line.
std::string JsonArray(const std::vector<JsonObject>& objects);

}  // namespace keyloft::cli
