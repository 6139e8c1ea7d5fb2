#pragma once

namespace keyloft {

// The file names of the two programs in the app folder, as the build makes them.
#ifdef _WIN32
inline constexpr char kVaultProgramFile[] = "KLFVAULT.exe";
inline constexpr char kImporterProgramFile[] = "importer.exe";
#else
inline constexpr char kVaultProgramFile[] = "KLFVAULT";
inline constexpr char kImporterProgramFile[] = "importer";
#endif

}  // namespace keyloft
