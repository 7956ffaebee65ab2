#include "type_changer/moved_files.h"

#include <vector>

#include "base/app_error.h"
#include "common/directory_search.h"
#include "common/file_copy.h"
#include "common/file_operations.h"
#include "common/file_presence.h"
#include "common/product.h"
#include "common/suite_programs.h"
#include "install/modInstalar.h"

namespace {

// Relative to the program folder. The suite's own tools are named as the suite builds them.
std::vector<std::string> FilesMoved() {
  return {kMainProgramFile,     kCatalogueFile,       ManualName() + ".pdf",
          kShareCheckProgram,   kTypeChangerProgram,  kVerifierProgram};
}

}  // namespace

void CopyMovedFiles(const std::string& from, const std::string& to) {
  CreateFolderPath(to);
  CreateFolderPath(to + kToolFolder);
  CreateFolderPath(to + "Resp\\");
  for (const std::string& file : FilesMoved()) {
    const bool there = FileExists(to + file, kAttrNormal, true);
    const bool here = FileExists(from + file, kAttrNormal, true);
    if (there || !here) continue;
    // A failed copy leaves nothing at the new place; the main program then reports the file
    // missing where it looks for it.
    AppError ignored;
    CopyToNewFile(from + file, to + file, ignored);
  }
}
