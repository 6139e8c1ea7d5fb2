#pragma once

#include <filesystem>

namespace keyloft {

// How the file of a program is named in the app folder: "KLFVAULT" is the
// file "KLFVAULT.exe" on Windows and "KLFVAULT" elsewhere.
#ifdef _WIN32
inline constexpr char kProgramSuffix[] = ".exe";
#else
inline constexpr char kProgramSuffix[] = "";
#endif

// Starts another program without waiting for it: it runs on after this
// process ends. Whether it started is not reported back.
class ProgramStart {
 public:
  virtual ~ProgramStart() = default;
  // Starts `program` without arguments, in `workingFolder`.
  virtual void StartDetached(const std::filesystem::path& program, const std::filesystem::path& workingFolder) = 0;
};

}  // namespace keyloft
