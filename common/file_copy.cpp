#include "common/file_copy.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/system_error.h"
#include "base/text.h"
#include "common/directory_search.h"
#include "common/fault_point.h"
#include "common/file_operations.h"
#include "common/path_text.h"

namespace {

const char* const kPartialPrefix = "~parcial-";
// Large enough that a copy runs at the disk's speed, small enough to stay out of the way.
constexpr DWORD kCopyBlock = 1024 * 1024;

// The volume and index that identify an existing file or folder.
bool Identify(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE file = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(file, &info) != FALSE;
  CloseHandle(file);
  return known;
}

std::string FullPathOf(const std::string& path) {
  wchar_t buffer[2 * MAX_PATH];
  const DWORD length = GetFullPathNameW(Widen(path).c_str(), 2 * MAX_PATH, buffer, nullptr);
  return length > 0 && length < 2 * MAX_PATH ? Narrow(buffer) : path;
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // False when the system reports that the file could not be closed (data not written).
  bool Close() {
    if (!valid()) return true;
    const bool closed = CloseHandle(handle_) != FALSE;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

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

// Writes the whole file into `partial`, which must not exist, with the file's last-write time
// and attributes. The system's code on failure; ERROR_SUCCESS when the copy is complete.
// `created`: the partial copy was made by this call (and is this call's to delete).
DWORD WriteCopy(const std::string& from, const std::string& partial, bool& created) {
  // Nobody may write to the file while it is copied; readers are welcome.
  FileHandle source(CreateFileW(Widen(from).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!source.valid()) return GetLastError();
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(source.get(), &info)) return GetLastError();
  const long long size = (static_cast<long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;

  FileHandle target(CreateFileW(Widen(partial).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!target.valid()) return GetLastError();
  created = true;
  std::vector<char> buffer(static_cast<size_t>(std::min<long long>(kCopyBlock, std::max<long long>(size, 1))));
  DWORD code = ERROR_SUCCESS;
  // In two halves, so that a test can end the process with the copy half made.
  const long long half = size / 2;
  if (!CopyBytes(source.get(), target.get(), half, buffer, code)) return code;
  PassFaultPoint("copied half of", partial);
  if (!CopyBytes(source.get(), target.get(), size - half, buffer, code)) return code;
  if (!SetFileTime(target.get(), nullptr, nullptr, &info.ftLastWriteTime)) return GetLastError();
  if (!target.Close()) return GetLastError();

  const DWORD kept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;
  if ((info.dwFileAttributes & kept) && !SetFileAttributesW(Widen(partial).c_str(), info.dwFileAttributes & kept))
    return GetLastError();
  return ERROR_SUCCESS;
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
  return EqualsIgnoringCase(FullPathOf(a), FullPathOf(b));
}

std::string PartialCopyPathOf(const std::string& path) { return FolderOf(path) + kPartialPrefix + FileNameOf(path); }

bool CopyToNewFile(const std::string& from, const std::string& to, AppError& error) {
  // A file at `to` is never replaced; checked first so that a large file is not copied in vain
  // (the rename checks again).
  if (AnyFileAt(to)) {
    error = SystemError(ERROR_ALREADY_EXISTS);
    return false;
  }
  const std::string partial = PartialCopyPathOf(to);
  // An incomplete copy of an earlier run that was killed. One that another process is still
  // writing cannot be deleted, and the copy below then fails.
  if (AnyFileAt(partial)) DeleteFileQuietly(partial);

  bool created = false;
  DWORD code = WriteCopy(from, partial, created);
  if (code == ERROR_SUCCESS) {
    PassFaultPoint("copied", partial);
    if (MoveFileExW(Widen(partial).c_str(), Widen(to).c_str(), 0)) {
      PassFaultPoint("renamed to", to);
      return true;
    }
    code = GetLastError();
  }
  error = SystemError(code ? code : ERROR_GEN_FAILURE);
  if (created) DeleteFileQuietly(partial);
  return false;
}

bool DeleteFileChecked(const std::string& path, AppError& error) {
  if (DeleteFileW(Widen(path).c_str())) {
    PassFaultPoint("deleted", path);
    return true;
  }
  error = SystemError(GetLastError());
  return false;
}
