#pragma once

#include <exception>
#include <new>
#include <string>

#include "platform/Error.h"

// <windows.h> defines MessageBox as a macro: a file that includes it first
// would otherwise declare another class.
#ifdef MessageBox
#undef MessageBox
#endif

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
  // Shows a failure of any kind as an error, its text after `context`: a
  // keyloft::Error with its number, running out of memory as error 7, and
  // anything else as error 51. The logic catches failures this way wherever
  // it reports them, so none ends the program.
  void ShowFailure(const std::string& context, const std::exception& failure, const std::string& title = "Keyloft") {
    if (const auto* error = dynamic_cast<const Error*>(&failure))
      ShowError(error->number(), context + error->what(), title);
    else if (dynamic_cast<const std::bad_alloc*>(&failure))
      ShowError(kErrOutOfMemory, context + "there is not enough memory.", title);
    else
      ShowError(kErrInternal, context + failure.what(), title);
  }
};

}  // namespace keyloft
