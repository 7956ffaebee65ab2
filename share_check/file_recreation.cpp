#include "share_check/file_recreation.h"

#include <windows.h>  // error codes

#include <set>

#include "common/app_error.h"
#include "common/directory_search.h"
#include "common/file_copy.h"
#include "common/file_operations.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/system_error.h"
#include "common/text.h"
#include "ui/pending_events.h"

namespace {

const char* const kToolFolder = "Lib\\";
const char* const kImageName = "Tsl_Fondo";
const char* const kImageExtension = ".jpg";

// The temporary copy's name: the file's name with its last character replaced by "_".
std::string TemporaryPathFor(const std::string& programFolder, const std::string& name) {
  return programFolder + kToolFolder + name.substr(0, name.size() - 1) + "_";
}

// C:\... or \\server\share\...
bool IsFullPath(const std::string& path) {
  return (path.size() > 2 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
}

// Copies the temporary copy to its file, which is missing. A failed copy leaves no incomplete
// file behind, so that the next run finds the file missing and the copy complete.
bool CopyBack(const std::string& temporaryPath, const std::string& path, AppError& error) {
  if (CopyFileChecked(temporaryPath, path, error)) return true;
  DeleteFileQuietly(path);
  return false;
}

}  // namespace

std::vector<FileToRecreate> FilesToRecreate(const std::string& programFolder, const std::string& databaseFolder) {
  const std::string parentFolder = ParentFolderOf(programFolder);
  const std::string image = std::string(kImageName) + kImageExtension;
  const std::string versionedImage = std::string(kImageName) + "-" + ProductVersionCode() + kImageExtension;
  auto row = [&](const std::string& folder, const std::string& name, bool always) {
    return FileToRecreate{folder + name, TemporaryPathFor(programFolder, name), always};
  };
  return {
      row(programFolder, kMainProgramFile, true),
      row(databaseFolder, kCatalogueFile, true),
      row(databaseFolder, kSecondDatabaseFile, true),
      row(programFolder, image, false),
      row(parentFolder, image, false),
      row(programFolder, versionedImage, false),
      row(parentFolder, versionedImage, false),
  };
}

bool IsPresent(const std::string& path) {
  const std::string found = FirstDirectoryEntry(path, kAttrNormal);
  return !found.empty() && EqualsIgnoringCase(found, FileNameOf(path));
}

void RestoreLeftoverCopies(const std::vector<FileToRecreate>& files) {
  std::set<std::string> used;
  for (const FileToRecreate& file : files) {
    // An empty folder setting makes paths relative to wherever the program was started.
    if (!IsFullPath(file.path) || !IsFullPath(file.temporaryPath) || used.count(ToUpper(file.temporaryPath))) continue;
    if (!AnyFileAt(file.temporaryPath) || AnyFileAt(file.path)) continue;
    used.insert(ToUpper(file.temporaryPath));
    // A copy that cannot be put back stays for the next run.
    AppError error;
    if (CopyBack(file.temporaryPath, file.path, error)) DeleteFileQuietly(file.temporaryPath);
  }
}

void RecreateFile(const std::string& path, const std::string& temporaryPath) {
  // A database folder that is the program folder's Lib\ would make the copy the file itself.
  if (IsSameFile(path, temporaryPath)) throw SystemError(ERROR_FILE_EXISTS);

  // A copy left by an earlier run goes only while its file is there: otherwise it is the only
  // copy of that file.
  if (AnyFileAt(temporaryPath) && AnyFileAt(path)) DeleteFileQuietly(temporaryPath);

  AppError error;
  if (!CopyFileChecked(path, temporaryPath, error)) throw error;
  ui::ProcessPendingEvents();

  DeleteFileQuietly(path);
  ui::ProcessPendingEvents();
  // A file that stays is open in another program: writing over it would change it under that
  // program's hands. Deleting it once more gives the reason.
  if (AnyFileAt(path) && !DeleteFileChecked(path, error)) throw error;

  if (!CopyBack(temporaryPath, path, error)) throw error;
  ui::ProcessPendingEvents();

  DeleteFileQuietly(temporaryPath);
  ui::ProcessPendingEvents();
}
