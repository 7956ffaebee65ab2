#include "share_check/file_recreation.h"

#include <windows.h>  // error codes

#include <map>

#include "base/app_error.h"
#include "base/system_error.h"
#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_copy.h"
#include "common/file_operations.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/suite_programs.h"
#include "ui/pending_events.h"

namespace {

const char* const kImageName = "Tsl_Fondo";
const char* const kImageExtension = ".jpg";
// Suffixes of the copies' own names: files of the program and database folders, and files one
// level up, whose names the images here share.
const char* const kOwnCopySuffix = ".copia";
const char* const kParentCopySuffix = ".copia-superior";

// The name earlier versions used: the file's name with its last character replaced by "_".
std::string EarlierTemporaryPathFor(const std::string& programFolder, const std::string& name) {
  return programFolder + kToolFolder + name.substr(0, name.size() - 1) + "_";
}

// C:\... or \\server\share\...
bool IsFullPath(const std::string& path) {
  return (path.size() > 2 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
}

// Both files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  auto open = [](const std::string& path) {
    return CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  };
  HANDLE first = open(a), second = open(b);
  bool same = first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE;
  LARGE_INTEGER firstSize{}, secondSize{};
  same = same && GetFileSizeEx(first, &firstSize) && GetFileSizeEx(second, &secondSize) &&
         firstSize.QuadPart == secondSize.QuadPart;
  std::string firstBlock(1 << 20, '\0'), secondBlock(1 << 20, '\0');
  for (DWORD firstRead = 1, secondRead = 0; same && firstRead > 0;) {
    same = ReadFile(first, firstBlock.data(), static_cast<DWORD>(firstBlock.size()), &firstRead, nullptr) &&
           ReadFile(second, secondBlock.data(), static_cast<DWORD>(secondBlock.size()), &secondRead, nullptr) &&
           firstRead == secondRead && firstBlock.compare(0, firstRead, secondBlock, 0, secondRead) == 0;
  }
  if (first != INVALID_HANDLE_VALUE) CloseHandle(first);
  if (second != INVALID_HANDLE_VALUE) CloseHandle(second);
  return same;
}

// A copy under the file's own name is complete (it gets the name only then), and so is the
// file when it is there: the copy goes back to a missing file and is not needed otherwise.
void RestoreOwnCopy(const FileToRecreate& file) {
  for (const std::string& partial : {PartialCopyPathOf(file.temporaryPath), PartialCopyPathOf(file.path)}) {
    if (AnyFileAt(partial)) DeleteFileQuietly(partial);
  }
  if (!AnyFileAt(file.temporaryPath)) return;
  AppError error;
  if (AnyFileAt(file.path) || CopyToNewFile(file.temporaryPath, file.path, error)) DeleteFileQuietly(file.temporaryPath);
}

// Earlier versions copied back over the file itself, so a file that is there may be an
// incomplete copy: a leftover that differs from it stays. An image here and its namesake one
// level up shared the name: a leftover goes back only when exactly one of them is missing.
void RestoreEarlierCopy(const std::string& copy, const std::vector<std::string>& paths) {
  if (!AnyFileAt(copy)) return;
  std::vector<std::string> missing;
  for (const std::string& path : paths) {
    // A database folder that is Lib\ holds the database itself under this name.
    if (IsSameFile(copy, path)) return;
    if (!AnyFileAt(path)) {
      missing.push_back(path);
    } else if (SameBytes(copy, path)) {
      DeleteFileQuietly(copy);
      return;
    }
  }
  AppError error;
  if (missing.size() == 1 && CopyToNewFile(copy, missing[0], error)) DeleteFileQuietly(copy);
}

}  // namespace

std::vector<FileToRecreate> FilesToRecreate(const std::string& programFolder, const std::string& databaseFolder) {
  const std::string parentFolder = ParentFolderOf(programFolder);
  const std::string image = std::string(kImageName) + kImageExtension;
  const std::string versionedImage = std::string(kImageName) + "-" + ProductVersionCode() + kImageExtension;
  auto row = [&](const std::string& folder, const std::string& name, bool always, const char* suffix) {
    return FileToRecreate{folder + name, programFolder + kToolFolder + name + suffix,
                          EarlierTemporaryPathFor(programFolder, name), always};
  };
  return {
      row(programFolder, kMainProgramFile, true, kOwnCopySuffix),
      row(databaseFolder, kCatalogueFile, true, kOwnCopySuffix),
      row(databaseFolder, kSecondDatabaseFile, true, kOwnCopySuffix),
      row(programFolder, image, false, kOwnCopySuffix),
      row(parentFolder, image, false, kParentCopySuffix),
      row(programFolder, versionedImage, false, kOwnCopySuffix),
      row(parentFolder, versionedImage, false, kParentCopySuffix),
  };
}

bool IsPresent(const std::string& path) {
  const std::string found = FirstDirectoryEntry(path, kAttrNormal);
  return !found.empty() && EqualsIgnoringCase(found, FileNameOf(path));
}

void RestoreLeftoverCopies(const std::vector<FileToRecreate>& files) {
  // An empty folder setting makes paths relative to wherever the program was started.
  auto belongsHere = [](const FileToRecreate& file) {
    return IsFullPath(file.path) && IsFullPath(file.temporaryPath) && IsFullPath(file.earlierTemporaryPath);
  };
  std::map<std::string, std::vector<std::string>> earlierCopies;  // earlier name -> the files it served
  for (const FileToRecreate& file : files) {
    if (!belongsHere(file)) continue;
    RestoreOwnCopy(file);
    std::vector<std::string>& served = earlierCopies[ToUpper(file.earlierTemporaryPath)];
    // At a drive root the image one level up is the image here.
    bool known = false;
    for (const std::string& path : served) known = known || EqualsIgnoringCase(path, file.path);
    if (!known) served.push_back(file.path);
  }
  for (const FileToRecreate& file : files) {
    auto served = earlierCopies.find(ToUpper(file.earlierTemporaryPath));
    if (served == earlierCopies.end()) continue;
    RestoreEarlierCopy(file.earlierTemporaryPath, served->second);
    earlierCopies.erase(served);
  }
}

void RecreateFile(const std::string& path, const std::string& temporaryPath) {
  // A copy that would be the file itself.
  if (IsSameFile(path, temporaryPath)) throw SystemError(ERROR_FILE_EXISTS);

  // A copy left by an earlier run goes only while its file is there: otherwise it is the only
  // copy of that file.
  if (AnyFileAt(temporaryPath) && AnyFileAt(path)) DeleteFileQuietly(temporaryPath);

  AppError error;
  if (!CopyToNewFile(path, temporaryPath, error)) throw error;
  ui::ProcessPendingEvents();

  DeleteFileQuietly(path);
  ui::ProcessPendingEvents();
  // A file that stays is open in another program: writing over it would change it under that
  // program's hands. Deleting it once more gives the reason.
  if (AnyFileAt(path) && !DeleteFileChecked(path, error)) throw error;

  if (!CopyToNewFile(temporaryPath, path, error)) throw error;
  ui::ProcessPendingEvents();

  DeleteFileQuietly(temporaryPath);
  ui::ProcessPendingEvents();
}
