#include "common/file_copy.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/system_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/change_record.h"
#include "common/directory_search.h"
#include "common/fault_point.h"
#include "common/file_operations.h"
#include "common/path_tag.h"
#include "common/path_text.h"
#include "common/proposed_changes.h"
#include "common/run_outcome.h"

namespace {

const char* const kPartialPrefix = "~parcial-";
// The size CopyFile has long used: each block stays in the processor's cache between the read
// and the write. Measured under Wine on a 1 GB copy: a third faster than blocks of 1 MB. No
// FILE_FLAG_SEQUENTIAL_SCAN on either file: under Wine it slowed the same copy by half.
constexpr DWORD kCopyBlock = 64 * 1024;

// The volume and index that identify an existing file or folder.
bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  UniqueHandle file(CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.valid() && GetFileInformationByHandle(file.get(), &info) != FALSE;
}

// The process with this id has ended (or never was). One that cannot be opened for lack of
// rights is running.
bool ProcessEnded(unsigned long processId) {
  UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  if (!process.valid()) return GetLastError() != ERROR_ACCESS_DENIED;
  return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

// The writer's process id of a partial copy's name: "~parcial-<id>-<name>" gives the id, the
// earlier "~parcial-<name>" gives 0. False for a name that is no partial copy (to the file
// `name`, when it is not empty).
bool PartialCopyWriter(const std::string& partialName, const std::string& name, unsigned long& processId) {
  if (!StartsWithIgnoringCase(partialName, kPartialPrefix)) return false;
  const std::string rest = partialName.substr(std::string(kPartialPrefix).size());
  processId = 0;
  size_t digits = 0;
  unsigned long long id = 0;
  for (; digits < rest.size() && digits < 10 && rest[digits] >= '0' && rest[digits] <= '9'; ++digits)
    id = id * 10 + static_cast<unsigned>(rest[digits] - '0');
  if (digits > 0 && digits < rest.size() && rest[digits] == '-' && id <= 0xFFFFFFFFull &&
      (name.empty() || EqualsIgnoringCase(rest.substr(digits + 1), name))) {
    processId = static_cast<unsigned long>(id);
    return true;
  }
  return name.empty() || EqualsIgnoringCase(rest, name);
}

// Partial copies in the folder (to the file `name`, or to any file when it is empty) whose
// writer is no longer writing them.
std::vector<std::string> AbandonedPartialCopies(const std::string& folder, const std::string& name) {
  std::vector<std::string> abandoned;
  for (const std::string& entry : DirectoryEntries(folder + kPartialPrefix + "*", kAttrHidden | kAttrSystem)) {
    unsigned long writer = 0;
    if (!PartialCopyWriter(entry, name, writer)) continue;
    if (writer == 0 || writer == GetCurrentProcessId() || ProcessEnded(writer)) abandoned.push_back(folder + entry);
  }
  return abandoned;
}

// Copies `count` bytes from the source's position to the target's. False with the system's
// code in `code` on failure; ERROR_HANDLE_EOF when the file ended early.
bool CopyBytes(HANDLE source, HANDLE target, long long count, std::vector<char>& buffer, DWORD& code) {
  while (count > 0) {
    const DWORD wanted = static_cast<DWORD>(std::min<long long>(count, buffer.size()));
    DWORD read = 0, written = 0;
    if (!ReadFile(source, buffer.data(), wanted, &read, nullptr)) {
      code = GetLastError();
      return false;
    }
    if (read == 0) {
      code = ERROR_HANDLE_EOF;
      return false;
    }
    if (!WriteFile(target, buffer.data(), read, &written, nullptr) || written != read) {
      code = written != read && GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT : GetLastError();
      return false;
    }
    count -= read;
  }
  return true;
}

// Writes the whole of the open file `source` (described by `info`) into `partial`, which must
// not exist, with the file's last-write time and attributes. The system's code on failure;
// ERROR_SUCCESS when the copy is complete. `created`: the partial copy was made by this call (and
// is this call's to delete).
DWORD WriteCopy(HANDLE source, const BY_HANDLE_FILE_INFORMATION& info, const std::string& partial, bool& created) {
  const long long size = (static_cast<long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  UniqueHandle target(
      CreateFileW(Widen(partial).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!target.valid()) return GetLastError();
  created = true;
  std::vector<char> buffer(static_cast<size_t>(std::min<long long>(kCopyBlock, std::max<long long>(size, 1))));
  DWORD code = ERROR_SUCCESS;
  // In two halves, so that a test can end the process with the copy half made.
  const long long half = size / 2;
  if (!CopyBytes(source, target.get(), half, buffer, code)) return code;
  PassFaultPoint("copied half of", partial);
  if (!CopyBytes(source, target.get(), size - half, buffer, code)) return code;
  if (!SetFileTime(target.get(), nullptr, nullptr, &info.ftLastWriteTime)) return GetLastError();
  // On the disk before the rename: otherwise a power cut could keep the name, and the delete of
  // the original that follows, without the data.
  if (!FlushFileBuffers(target.get())) return GetLastError();
  PassFaultPoint("flushed", partial);
  if (!target.Close()) return GetLastError();

  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  if ((info.dwFileAttributes & kept) && !SetFileAttributesW(Widen(partial).c_str(), info.dwFileAttributes & kept))
    return GetLastError();
  return ERROR_SUCCESS;
}

// Incomplete copies to `to` of earlier runs that were killed; a process still writing one keeps it.
void DeleteAbandonedCopiesOf(const std::string& to) {
  for (const std::string& abandoned : AbandonedPartialCopiesOf(to)) DeleteFileQuietly(abandoned);
}

// This run's own unfinished copy was never the machine's: it goes unrecorded.
void DeleteOwnPartialCopy(const std::string& partial) {
  SetFileAttributesW(Widen(partial).c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(Widen(partial).c_str());
}

// Writes the whole of `source` (open for reading at its start) under this process's partial
// name for `to`, given in `partial`. On failure nothing of it is left.
bool WritePartialCopy(HANDLE source, const std::string& to, std::string& partial, AppError& error) {
  DeleteAbandonedCopiesOf(to);
  partial = PartialCopyPathOf(to);
  bool created = false;
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD code = GetFileInformationByHandle(source, &info) ? WriteCopy(source, info, partial, created) : GetLastError();
  if (code == ERROR_SUCCESS) return true;
  error = SystemError(code);
  if (created) DeleteOwnPartialCopy(partial);
  return false;
}

// Gives the complete partial copy of `from` its name `to`. On failure it is deleted.
bool NamePartialCopy(const std::string& partial, const std::string& from, const std::string& to, AppError& error) {
  // Without replacing, and on the disk before the caller deletes anything.
  if (MoveFileExW(Widen(partial).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    RecordChange("archivo " + to, "", "copiado de " + from);
    PassFaultPoint("renamed to", to);
    return true;
  }
  error = SystemError(GetLastError());
  DeleteOwnPartialCopy(partial);
  return false;
}

// Opens the file so that nobody else can open it until it is closed: it fails while another
// program has the file open, even one that lets others rename or delete it. With write access
// too, which a running program's file refuses (it could be renamed, and then not deleted); a
// read-only file, which refuses it as well, is held for reading. No delete access, so that a
// rename or a delete, which open the file themselves, share with this handle. The system's
// code; ERROR_SUCCESS when `held` holds it.
DWORD HoldAlone(const std::string& path, UniqueHandle& held) {
  const std::wstring wide = Widen(path);
  held.Reset(CreateFileW(wide.c_str(), GENERIC_READ | FILE_WRITE_DATA, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                         nullptr));
  DWORD code = held.valid() ? ERROR_SUCCESS : GetLastError();
  const int attributes = FileAttributesOf(path);
  if (code == ERROR_ACCESS_DENIED && attributes >= 0 && (attributes & kAttrReadOnly)) {
    held.Reset(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    code = held.valid() ? ERROR_SUCCESS : GetLastError();
  }
  return code;
}

// Deletes the file while `held` (HoldAlone's) keeps it. Once the delete is granted the file is on
// its way out: its name goes with the last handle, this one (or that of a program glancing at its
// attributes just then).
bool DeleteHeldFile(UniqueHandle& held, const std::string& path, AppError& error) {
  const int attributes = FileAttributesOf(path);
  SetFileAttributesTo(path, kAttrNormal);
  if (!DeleteFileW(Widen(path).c_str())) {
    error = SystemError(GetLastError());
    if (attributes >= 0) SetFileAttributesTo(path, attributes);
    return false;
  }
  RecordChange("archivo " + path, "existía", "eliminado");
  held.Close();
  PassFaultPoint("deleted", path);
  return true;
}

// The bytes a diagnosis's copy or move of `from` would write (a proposed file's are those of
// the file it would copy); false with the system's reason when `from` cannot be read.
bool ProposedSource(const std::string& from, std::string& source, unsigned long long& bytes, DWORD& refusal) {
  const std::string copyOf = ProposedCopyOf(from);
  source = copyOf.empty() ? from : copyOf;
  UniqueHandle file(
      CreateFileW(Widen(source).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER size = {};
  refusal = file.valid() && GetFileSizeEx(file.get(), &size) ? ERROR_SUCCESS : GetLastError();
  bytes = static_cast<unsigned long long>(size.QuadPart);
  return refusal == ERROR_SUCCESS;
}

// A diagnosis's new file at `to` holding `source`'s bytes: proposed when its folder takes a new
// file and, when `bytes` are written, the volume has room for every copy proposed on it.
DWORD ProposeNewFile(const std::string& to, const std::string& from, const std::string& source,
                     unsigned long long bytes) {
  DWORD refusal = AddingRefusal(FolderOf(to), FILE_ADD_FILE);
  unsigned long long freeBytes = 0, neededBytes = 0;
  if (refusal == ERROR_SUCCESS && bytes > 0 && !ProposeBytesOn(to, bytes, freeBytes, neededBytes)) {
    NoteFailure("No hay espacio suficiente en la unidad de " + to + ": las copias necesitan " +
                std::to_string(neededBytes) + " bytes y hay " + std::to_string(freeBytes) + " libres.");
    refusal = ERROR_DISK_FULL;
  }
  // The new file keeps the source's read-only, hidden and system marks.
  if (refusal == ERROR_SUCCESS)
    ProposePath(to, ProposedPath::File, source, std::max(FileAttributesOf(from), 0) & ~kAttrFolder);
  return refusal;
}

// A diagnosis's copy: proposed when the source can be read as the copy reads it and the new file
// can be made.
bool ProposeCopy(const std::string& from, const std::string& to, AppError& error) {
  std::string source;
  unsigned long long bytes = 0;
  DWORD refusal = ERROR_SUCCESS;
  if (ProposedSource(from, source, bytes, refusal)) refusal = ProposeNewFile(to, from, source, bytes);
  if (refusal != ERROR_SUCCESS) {
    error = SystemError(refusal);
    return false;
  }
  RecordChange("archivo " + to, "", "copiado de " + from);
  return true;
}

// Both paths lie on one volume, so that a rename moves the file (a path whose folders do not
// exist yet is judged by its root).
bool OnOneVolume(const std::string& a, const std::string& b) {
  auto volume = [](const std::string& path) {
    wchar_t root[MAX_PATH] = {};
    DWORD serial = 0;
    if (GetVolumePathNameW(Widen(path).c_str(), root, MAX_PATH) &&
        GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
      return std::to_string(serial);
    return ToUpper(path.substr(0, 3));
  };
  return volume(a) == volume(b);
}

// A diagnosis's move: proposed when the file could be held alone (nobody has it open) and the
// new name can be made; across volumes as the copy and the delete the real move records.
bool ProposeMove(const std::string& from, const std::string& to, AppError& error) {
  DWORD refusal = ERROR_SUCCESS;
  if (ProposedPathState(from) != ProposedPath::File) {
    UniqueHandle held;
    refusal = HoldAlone(from, held);
  }
  const bool oneVolume = OnOneVolume(from, to);
  if (!oneVolume) DeleteAbandonedCopiesOf(to);
  std::string source;
  unsigned long long bytes = 0;
  if (refusal == ERROR_SUCCESS && ProposedSource(from, source, bytes, refusal))
    refusal = ProposeNewFile(to, from, source, oneVolume ? 0 : bytes);
  if (refusal != ERROR_SUCCESS) {
    error = SystemError(refusal);
    return false;
  }
  ProposePath(from, ProposedPath::Gone);
  if (oneVolume) {
    RecordChange("archivo " + to, "", "movido de " + from);
  } else {
    RecordChange("archivo " + to, "", "copiado de " + from);
    RecordChange("archivo " + from, "existía", "eliminado");
  }
  return true;
}

}  // namespace

bool AnyFileAt(const std::string& path) {
  const int attributes = FileAttributesOf(path);
  return attributes >= 0 && !(attributes & kAttrFolder);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  if (Identify(a, first) && Identify(b, second)) {
    return first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
  }
  return NormalizedPath(a) == NormalizedPath(b);
}

std::string PartialCopyPathOf(const std::string& path) { return PartialCopyPathOf(path, GetCurrentProcessId()); }

std::string PartialCopyPathOf(const std::string& path, unsigned long processId) {
  return FolderOf(path) + kPartialPrefix + std::to_string(processId) + "-" + FileNameOf(path);
}

bool IsPartialCopyName(const std::string& name) { return StartsWithIgnoringCase(name, kPartialPrefix); }

std::vector<std::string> AbandonedPartialCopiesOf(const std::string& path) {
  return AbandonedPartialCopies(FolderOf(path), FileNameOf(path));
}

std::vector<std::string> AbandonedPartialCopiesIn(const std::string& folder) {
  return AbandonedPartialCopies(folder, "");
}

bool CopyToNewFile(const std::string& from, const std::string& to, AppError& error) {
  // A file at `to` is never replaced; checked first so that a large file is not copied in vain
  // (the rename checks again).
  if (AnyFileAt(to)) {
    error = SystemError(ERROR_ALREADY_EXISTS);
    return false;
  }
  if (ProposesChanges()) {
    DeleteAbandonedCopiesOf(to);
    return ProposeCopy(from, to, error);
  }
  std::string partial;
  {
    // Nobody may write to the file while it is copied; readers are welcome.
    const UniqueHandle source(
        CreateFileW(Widen(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!source.valid()) {
      error = SystemError(GetLastError());
      return false;
    }
    if (!WritePartialCopy(source.get(), to, partial, error)) return false;
  }
  return NamePartialCopy(partial, from, to, error);
}

bool MoveToNewFile(const std::string& from, const std::string& to, AppError& error) {
  if (AnyFileAt(to)) {
    error = SystemError(ERROR_ALREADY_EXISTS);
    return false;
  }
  if (ProposesChanges()) return ProposeMove(from, to, error);
  // Held alone from here until it has left its name.
  UniqueHandle held;
  if (const DWORD code = HoldAlone(from, held); code != ERROR_SUCCESS) {
    error = SystemError(code);
    return false;
  }
  // On one volume not one byte moves; without replacing, and on the disk at once.
  if (MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    held.Close();
    RecordChange("archivo " + to, "", "movido de " + from);
    PassFaultPoint("moved to", to);
    return true;
  }
  const DWORD code = GetLastError();
  if (code != ERROR_NOT_SAME_DEVICE) {
    error = SystemError(code);
    return false;
  }

  // Across volumes: copied from the handle that holds it, then deleted while still held.
  std::string partial;
  if (!WritePartialCopy(held.get(), to, partial, error) || !NamePartialCopy(partial, from, to, error)) return false;
  if (DeleteHeldFile(held, from, error)) return true;
  // The file is whole in its place: its copy is not needed.
  DeleteFileQuietly(to);
  return false;
}

bool DeleteFileChecked(const std::string& path, AppError& error) {
  if (ProposesChanges()) return ProposeDeletion(path, error);
  if (DeleteFileW(Widen(path).c_str())) {
    RecordChange("archivo " + path, "existía", "eliminado");
    PassFaultPoint("deleted", path);
    return true;
  }
  error = SystemError(GetLastError());
  return false;
}
