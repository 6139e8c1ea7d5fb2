#pragma once

#include <stdexcept>
#include <string>

namespace keyloft {

// Error numbers follow the classic run-time error numbers of file access,
// so a message box can show "Error 53: ..." the way users of such tools know it.
enum ErrorNumber : int {
  kErrInvalidArgument = 5,
  kErrOutOfMemory = 7,
  kErrSubscriptOutOfRange = 9,
  kErrDeviceIo = 57,
  kErrInternal = 51,
  kErrFileNotFound = 53,
  kErrFileExists = 58,
  kErrDiskFull = 61,
  kErrPastEndOfFile = 62,
  kErrBadRecordNumber = 63,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrInvalidFileFormat = 321,
};

// Every failure that reaches a window carries a number and a message.
class Error : public std::runtime_error {
 public:
  Error(int number, const std::string& message) : std::runtime_error(message), number_(number) {}
  int number() const noexcept { return number_; }

 private:
  int number_;
};

}  // namespace keyloft
