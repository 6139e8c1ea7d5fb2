#include "shell/KlfFileType.h"

#include "platform/OsFile.h"
#include "platform/ProgramFiles.h"
#include "shell/FileTypeRegistration.h"

namespace keyloft {

std::filesystem::path ImporterProgram(const std::filesystem::path& appFolder) {
  return appFolder / kImporterProgramFile;
}

std::filesystem::path KlfFileIcon(const std::filesystem::path& appFolder) { return appFolder / "klffile.ico"; }

void RegisterKlfFileType(Registry& registry, const std::filesystem::path& appFolder) {
  // The file's path is quoted, so one with blanks reaches the importer whole.
  RegisterFileType(registry, ".klf", "KLF Document File", "KLF Import", os::PathText(ImporterProgram(appFolder)),
                   os::PathText(KlfFileIcon(appFolder)), true, " \"%1\"");
}

}  // namespace keyloft
