#include "type_changer/moved_files.h"

#include <vector>

#include "common/directory_search.h"
#include "common/file_copy.h"
#include "common/file_operations.h"
#include "common/file_presence.h"
#include "common/product.h"
#include "common/suite_programs.h"
#include "install/modInstalar.h"

namespace {

// Relative to the program folder. The suite's own tools are named as the suite builds them.
// The second database goes along: the share check of a server re-creates it and refuses to run
// without it.
std::vector<std::string> FilesMoved() {
  return {kMainProgramFile,   kCatalogueFile,      kSecondDatabaseFile, ManualName() + ".pdf",
          kShareCheckProgram, kTypeChangerProgram, kVerifierProgram};
}

}  // namespace

bool CopyMovedFiles(const std::string& from, const std::string& to, CopyFailure& failure) {
  CreateFolderPath(to);
  CreateFolderPath(to + kToolFolder);
  CreateFolderPath(to + kBackupFolder);
  for (const std::string& file : FilesMoved()) {
    const bool there = FileExists(to + file, kAttrNormal, true);
    const bool here = FileExists(from + file, kAttrNormal, true);
    if (there || !here) continue;
    // A folder that could not be created shows here, as the first copy that fails.
    if (!CopyToNewFile(from + file, to + file, failure.error)) {
      failure.from = from + file;
      failure.to = to + file;
      return false;
    }
  }
  return true;
}
