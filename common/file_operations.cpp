#include "common/file_operations.h"

#include <windows.h>

#include "base/system_error.h"
#include "base/text.h"
#include "common/change_record.h"
#include "common/directory_search.h"
#include "common/fault_point.h"
#include "common/path_text.h"
#include "ui/pending_events.h"

namespace {

// Position (1-based) of the next backslash after position `after`; 0 when there is none.
size_t NextBackslash(const std::string& path, size_t after) {
  size_t found = path.find('\\', after);
  return found == std::string::npos ? 0 : found + 1;
}

}  // namespace

bool FolderExists(const std::string& path) {
  std::string pattern = path;
  AddTrailingBackslash(pattern);
  return !FirstDirectoryEntry(pattern + "*.*", kAttrFolder).empty();
}

bool CreateFolderPath(const std::string& path) {
  // Walks the heads of the path one backslash at a time; a path without a final backslash gets
  // one after many passes, and the walk gives up after twice as many.
  constexpr int kPassesBeforeBackslash = 100;
  constexpr int kMostPasses = 200;
  std::string target = path;
  size_t p = NextBackslash(target, NextBackslash(target, 0));
  std::string head = target.substr(0, p);
  for (int pass = 1;; ++pass) {
    if (FolderExists(target)) return true;
    if (!FolderExists(head) && CreateDirectoryW(Widen(head).c_str(), nullptr)) {
      RecordChange("carpeta " + head, "", "creada");
      PassFaultPoint("created", head);
    }
    if (!FolderExists(head)) return false;
    p = NextBackslash(target, p);
    head = target.substr(0, p);
    if (pass == kPassesBeforeBackslash) target += '\\';
    if (pass == kMostPasses) return FolderExists(target);
  }
}

bool RemoveEmptyFolder(const std::string& path) {
  if (!RemoveDirectoryW(Widen(path).c_str())) return false;
  RecordChange("carpeta " + path, "existía", "eliminada");
  return true;
}

void DeleteFileQuietly(const std::string& path) {
  AppError ignored;
  DeleteFileTellingWhy(path, ignored);
}

bool DeleteFileTellingWhy(const std::string& path, AppError& error) {
  const int attributes = FileAttributesOf(path);
  if (attributes >= 0 && (attributes & kAttrFolder)) return true;  // no file to delete
  SetFileAttributesTo(path, kAttrNormal);
  if (DeleteFileW(Widen(path).c_str())) {
    RecordChange("archivo " + path, "existía", "eliminado");
    PassFaultPoint("deleted", path);
    // Another program that holds the file open with delete sharing keeps it until it lets go.
    if (FileAttributesOf(path) < 0) return true;
    error = SystemError(ERROR_DELETE_PENDING);
  } else {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    error = SystemError(code);
  }
  if (attributes >= 0) SetFileAttributesTo(path, attributes);
  return false;
}

int DriveTypeOf(const std::string& path) {
  return static_cast<int>(GetDriveTypeW(Widen(path.substr(0, 3)).c_str()));
}

void WaitSeconds(double seconds) {
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG wait = seconds > 0 ? static_cast<ULONGLONG>(seconds * 1000.0) : 0;
  for (;;) {
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= wait) return;
    ui::ProcessPendingEvents();
    // Sleeps until the next window event or the end of the wait, whichever comes first.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait - elapsed), QS_ALLINPUT);
  }
}
