/*
 * Creates, deletes, renames and copies files and folders, in one of two modes. Normally a change
 * is made through the system and then recorded. When ProposesChanges() is true the disk stays as
 * it is: the code tests whether the change could be made, enters the result with ProposePath and
 * records it the same way. Later steps look proposals up before the disk, so a folder that is only
 * proposed can already receive files.
 */
#include "common/file_operations.h"

#include <windows.h>

#include <optional>

#include "base/system_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/change_record.h"
#include "common/directory_search.h"
#include "common/fault_point.h"
#include "common/file_copy.h"
#include "common/path_text.h"
#include "common/proposed_changes.h"
#include "ui/pending_events.h"

namespace {

// Position (1-based) of the next backslash after position `after`; 0 when there is none.
size_t NextBackslash(const std::string& path, size_t after) {
  // A 1-based position is also the 0-based index of the character after it, so a result can be
  // passed straight back as `after`. In "C:\Data\" the calls give 3, then 8, then 0.
  size_t found = path.find('\\', after);
  return found == std::string::npos ? 0 : found + 1;
}

// Makes one folder whose parent exists; a diagnosis proposes it when it could be made.
bool MakeFolder(const std::string& folder) {
  if (!ProposesChanges()) return CreateDirectoryW(Widen(folder).c_str(), nullptr) != FALSE;
  // A file of that name would make the real CreateDirectoryW fail, so the proposal is refused too.
  if (AnyFileAt(RemoveTrailingBackslash(folder))) return false;
  if (AddingRefusal(FolderOf(RemoveTrailingBackslash(folder)), FILE_ADD_SUBDIRECTORY) != ERROR_SUCCESS) return false;
  ProposePath(folder, ProposedPath::Folder);
  return true;
}

}  // namespace

unsigned long AddingRefusal(const std::string& parent, unsigned long right) {
  // A proposed folder is not on the disk, so opening it would fail; it counts as one that accepts
  // additions.
  if (ProposedPathState(parent) == ProposedPath::Folder) return ERROR_SUCCESS;
  // Asking for just the right in question makes the system check it without adding anything.
  // FILE_FLAG_BACKUP_SEMANTICS is required to open a folder, and the full sharing keeps this
  // handle from disturbing other programs.
  const UniqueHandle folder(CreateFileW(Widen(parent).c_str(), right,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return folder.valid() ? ERROR_SUCCESS : GetLastError();
}

unsigned long RemovalRefusal(const std::string& path) {
  if (ProposedPathState(path) == ProposedPath::File) return ERROR_SUCCESS;
  // Opening with DELETE access meets the same obstacle as a real delete: it fails with a sharing
  // violation while another program holds the file without delete sharing. The handle closes on
  // return and the file stays.
  const UniqueHandle file(CreateFileW(Widen(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.valid() ? ERROR_SUCCESS : GetLastError();
}

bool ProposeDeletion(const std::string& path, AppError& error) {
  if (const unsigned long refusal = RemovalRefusal(path); refusal != ERROR_SUCCESS) {
    error = SystemError(refusal);
    return false;
  }
  ProposePath(path, ProposedPath::Gone);
  RecordChange("archivo " + path, "existía", "eliminado");
  return true;
}

bool FolderExists(const std::string& path) {
  if (ProposesChanges()) {
    // A proposal outranks the disk: a folder proposed as gone counts as missing although it is
    // still there.
    if (const std::optional<ProposedPath> proposed = ProposedPathState(path)) return *proposed == ProposedPath::Folder;
  }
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
  // The first head ends at the second backslash, so the drive root is not itself created:
  // "C:\Data\Logs\" gives "C:\Data\" and then the whole path.
  size_t p = NextBackslash(target, NextBackslash(target, 0));
  std::string head = target.substr(0, p);
  for (int pass = 1;; ++pass) {
    if (FolderExists(target)) return true;
    if (!FolderExists(head) && MakeFolder(head)) {
      RecordChange("carpeta " + head, "", "creada");
      PassFaultPoint("created", head);
    }
    // The folder's presence decides, not MakeFolder's result, so a folder that another process
    // made in the meantime does not stop the walk.
    if (!FolderExists(head)) return false;
    // After the last backslash `p` becomes 0 and the head empty, and the following search starts
    // again at the front of the path.
    p = NextBackslash(target, p);
    head = target.substr(0, p);
    if (pass == kPassesBeforeBackslash) target += '\\';
    if (pass == kMostPasses) return FolderExists(target);
  }
}

bool RemoveEmptyFolder(const std::string& path) {
  if (ProposesChanges()) {
    std::string pattern = path;
    AddTrailingBackslash(pattern);
    // RemoveDirectoryW refuses a folder that holds anything, hidden and system files included, so
    // the diagnosis looks for those as well.
    for (const std::string& entry : DirectoryEntries(pattern + "*", kAttrFolder | kAttrHidden | kAttrSystem))
      if (entry != "." && entry != "..") return false;
    if (!FolderExists(path)) return false;
    ProposePath(path, ProposedPath::Gone);
  } else if (!RemoveDirectoryW(Widen(path).c_str())) {
    return false;
  }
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
  // A file that is already missing is a success here, as it is in the real delete below.
  if (ProposesChanges()) return attributes < 0 || ProposeDeletion(path, error);
  // DeleteFileW refuses a read-only file, so the attributes are cleared first and put back below
  // if the file stays.
  SetFileAttributesTo(path, kAttrNormal);
  if (DeleteFileW(Widen(path).c_str())) {
    RecordChange("archivo " + path, "existía", "eliminado");
    PassFaultPoint("deleted", path);
    // Another program that holds the file open with delete sharing keeps it until it lets go.
    if (FileAttributesOf(path) < 0) return true;
    // DeleteFileW succeeded, so GetLastError has no reason to offer; the code is given by hand.
    error = SystemError(ERROR_DELETE_PENDING);
  } else {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    error = SystemError(code);
  }
  if (attributes >= 0) SetFileAttributesTo(path, attributes);
  return false;
}

bool RenameFile(const std::string& from, const std::string& to, const std::string& kind, AppError& error) {
  if (ProposesChanges()) {
    DWORD refusal = FileAttributesOf(from) < 0 ? ERROR_FILE_NOT_FOUND : RemovalRefusal(from);
    if (refusal == ERROR_SUCCESS && FileAttributesOf(to) >= 0) refusal = ERROR_ALREADY_EXISTS;
    if (refusal != ERROR_SUCCESS) {
      error = SystemError(refusal);
      return false;
    }
    // The source and attributes are read before `from` is proposed as gone, because the proposal
    // changes what later lookups of it find.
    const std::string copyOf = ProposedCopyOf(from);
    const int attributes = FileAttributesOf(from) & ~kAttrFolder;
    ProposePath(from, ProposedPath::Gone);
    // Contents are traced to the file that really holds them: if B is a proposed copy of A and is
    // renamed to C, C is proposed as a copy of A.
    ProposePath(to, ProposedPath::File, copyOf.empty() ? from : copyOf, attributes);
  } else if (!MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    error = SystemError(GetLastError());
    return false;
  }
  RecordChange(kind + " " + to, "", "movido de " + from);
  return true;
}

bool CopyFileOver(const std::string& from, const std::string& to, const std::string& kind, AppError& error) {
  // Must be read before the copy, after which a file is there in either case and the record could
  // not tell a replacement from a new file.
  const bool existed = FileAttributesOf(to) >= 0;
  if (ProposesChanges()) {
    DWORD refusal = FileAttributesOf(from) < 0 ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
    // Replacing a file depends on that file, adding one on its folder, so each case has its own
    // test.
    if (refusal == ERROR_SUCCESS) refusal = existed ? RemovalRefusal(to) : AddingRefusal(FolderOf(to), FILE_ADD_FILE);
    if (refusal != ERROR_SUCCESS) {
      error = SystemError(refusal);
      return false;
    }
    ProposePath(to, ProposedPath::File, from, FileAttributesOf(from) & ~kAttrFolder);
  } else if (!CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE)) {
    error = SystemError(GetLastError());
    return false;
  }
  RecordChange(kind + " " + to, existed ? "existía" : "", "copiado de " + from);
  return true;
}

int DriveTypeOf(const std::string& path) {
  return static_cast<int>(GetDriveTypeW(Widen(path.substr(0, 3)).c_str()));
}

void WaitSeconds(double seconds) {
  const ULONGLONG start = GetTickCount64();
  // Zero or a negative time gives no wait, and the function returns without running events.
  const ULONGLONG wait = seconds > 0 ? static_cast<ULONGLONG>(seconds * 1000.0) : 0;
  for (;;) {
    // Measured anew on each pass, so events that wake the sleep do not lengthen the wait: with 0.2
    // seconds and an event after 50 ms, the next sleep lasts at most 150 ms.
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= wait) return;
    // Runs before the sleep because MsgWaitForMultipleObjects wakes for new input, not for events
    // already seen in the queue.
    ui::ProcessPendingEvents();
    // Sleeps until the next window event or the end of the wait, whichever comes first.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(wait - elapsed), QS_ALLINPUT);
  }
}
