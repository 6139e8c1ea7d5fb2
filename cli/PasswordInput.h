#pragma once

#include <string>

namespace keyloft::cli {

// Where klf reads passwords: from the terminal, typed without echo, or one
// line of standard input each, in the order they are asked for. Never from
// the command line or the environment, where other programs could see them.
class PasswordInput {
 public:
  explicit PasswordInput(bool fromStandardInput) : fromStandardInput_(fromStandardInput) {}

  // One password, after `prompt` on the terminal. A Failure when there is no
  // terminal to ask on or standard input has ended.
  std::string Read(const std::string& prompt);
  // A new password, asked twice; a Failure when the two differ.
  std::string ReadNew(const std::string& what);

 private:
  bool fromStandardInput_;
};

}  // namespace keyloft::cli
