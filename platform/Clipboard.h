#pragma once

#include <string>

namespace keyloft {

// The system clipboard's text.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the clipboard's content with `text`. A secret is marked so that
  // clipboard managers and the clipboard history leave it out.
  virtual void SetText(const std::string& text, bool secret) = 0;
  virtual std::string Text() = 0;
  virtual void Clear() = 0;
};

}  // namespace keyloft
