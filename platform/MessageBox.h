#pragma once

#include <string>

namespace keyloft {

// The line break inside a message.
inline constexpr char kNewLine[] = "\r\n";

// A modal message box: the text, a title, and OK or Yes and No. Line breaks
// inside the text are "\r\n".
class MessageBox {
 public:
  enum class Buttons { Ok, YesNo };
  enum class Answer { Ok, Yes, No };

  virtual ~MessageBox() = default;
  virtual Answer Show(const std::string& text, const std::string& title, Buttons buttons = Buttons::Ok) = 0;

  // Shows an error with its number, as every unexpected failure is shown.
  void ShowError(int number, const std::string& message, const std::string& title = "Keyloft") {
    Show("Error " + std::to_string(number) + ": " + message, title);
  }
};

}  // namespace keyloft
