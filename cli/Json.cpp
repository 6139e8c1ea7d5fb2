/*
 * Writes klf's JSON output. JsonString quotes and escapes a text, JsonObject gathers "key": value
 * members separated by commas, and JsonArray puts each object on its own indented line.
 */
#include "cli/Json.h"

#include <cstdio>

namespace keyloft::cli {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          json += escaped;
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}

void JsonObject::Key(std::string_view key) {
  if (!members_.empty()) members_ += ", ";
  members_ += JsonString(key) + ": ";
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view text) {
  Key(key);
  members_ += JsonString(text);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, std::int64_t number) {
  Key(key);
  members_ += std::to_string(number);
  return *this;
}

std::string JsonArray(const std::vector<JsonObject>& objects) {
  // An empty list is "[]". Otherwise each object gets a line of its own: two objects give "[\n
  // {...},\n  {...}\n]".
  if (objects.empty()) return "[]";
  std::string json = "[";
  for (std::size_t i = 0; i < objects.size(); ++i) json += (i == 0 ? "\n  " : ",\n  ") + objects[i].Text();
  return json + "\n]";
}

}  // namespace keyloft::cli
