#include "type_changer/moved_files.h"

#include <cstdio>
#include <vector>

#include "base/ole_date.h"
#include "common/directory_search.h"
#include "common/file_copy.h"
#include "common/file_facts.h"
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

std::vector<DatabaseConflict> ConflictingDatabases(const std::string& from, const std::string& to) {
  std::vector<DatabaseConflict> conflicts;
  for (const char* database : {kCatalogueFile, kSecondDatabaseFile}) {
    const DatabaseConflict files{from + database, to + database};
    if (AnyFileAt(files.moved) && AnyFileAt(files.there) && !HoldSameBytes(files.moved, files.there))
      conflicts.push_back(files);
  }
  return conflicts;
}

std::string SetAsidePathOf(const std::string& path, double now) {
  const DateParts p = SplitOleDate(now);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return path + ".anterior-" + stamp;
}

bool SetAside(const std::string& path, const std::string& aside, AppError& error) {
  return MoveToNewFile(path, aside, error);
}
