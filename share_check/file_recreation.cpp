#include "share_check/file_recreation.h"

#include <windows.h>

#include <set>

#include "common/app_error.h"
#include "common/directory_search.h"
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

// The safety checks go by any file at the path, hidden or not.
bool Exists(const std::string& path) {
  const int attributes = FileAttributesOf(path);
  return attributes >= 0 && !(attributes & kAttrFolder);
}

// C:\... or \\server\share\...
bool IsFullPath(const std::string& path) {
  return (path.size() > 2 && path[1] == ':' && path[2] == '\\') || path.starts_with("\\\\");
}

long long SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The same file on disk, however the two paths spell it.
bool SameFile(const std::string& a, const std::string& b) {
  auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    HANDLE file = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &info) != FALSE;
    CloseHandle(file);
    return known;
  };
  BY_HANDLE_FILE_INFORMATION first, second;
  if (identify(a, first) && identify(b, second)) {
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
  }
  auto fullPath = [](const std::string& path) {
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(Widen(path).c_str(), MAX_PATH * 2, buffer, nullptr);
    return length > 0 && length < MAX_PATH * 2 ? Narrow(buffer) : path;
  };
  return EqualsIgnoringCase(fullPath(a), fullPath(b));
}

// Copies the file and checks that the copy is as long as the file.
void CopyComplete(const std::string& from, const std::string& to) {
  if (!CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE)) throw SystemError(GetLastError());
  if (SizeOf(to) != SizeOf(from)) throw SystemError(ERROR_WRITE_FAULT);
}

// Copies the temporary copy to its file, which is missing. A failed copy leaves no incomplete
// file behind, so that the next run finds the file missing and the copy complete.
void CopyBack(const std::string& temporaryPath, const std::string& path) {
  try {
    CopyComplete(temporaryPath, path);
  } catch (const AppError&) {
    DeleteFileQuietly(path);
    throw;
  }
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
    if (!Exists(file.temporaryPath) || Exists(file.path)) continue;
    used.insert(ToUpper(file.temporaryPath));
    try {
      CopyBack(file.temporaryPath, file.path);
      DeleteFileQuietly(file.temporaryPath);
    } catch (const AppError&) {
      // The copy stays for the next run.
    }
  }
}

void RecreateFile(const std::string& path, const std::string& temporaryPath) {
  // A database folder that is the program folder's Lib\ would make the copy the file itself.
  if (SameFile(path, temporaryPath)) throw SystemError(ERROR_FILE_EXISTS);

  // A copy left by an earlier run goes only while its file is there: otherwise it is the only
  // copy of that file.
  if (Exists(temporaryPath) && Exists(path)) DeleteFileQuietly(temporaryPath);

  CopyComplete(path, temporaryPath);
  ui::ProcessPendingEvents();

  DeleteFileQuietly(path);
  ui::ProcessPendingEvents();
  // A file that stays is open in another program: writing over it would change it under that
  // program's hands. Deleting it once more gives the reason.
  if (Exists(path) && !DeleteFileW(Widen(path).c_str())) throw SystemError(GetLastError());

  CopyBack(temporaryPath, path);
  ui::ProcessPendingEvents();

  DeleteFileQuietly(temporaryPath);
  ui::ProcessPendingEvents();
}
