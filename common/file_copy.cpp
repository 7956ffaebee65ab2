#include "common/file_copy.h"

#include <windows.h>

#include "common/directory_search.h"
#include "common/path_text.h"
#include "common/system_error.h"
#include "common/text.h"

namespace {

long long SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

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

bool CopyFileChecked(const std::string& from, const std::string& to, AppError& error) {
  if (!CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE)) {
    error = SystemError(GetLastError());
    return false;
  }
  if (SizeOf(to) != SizeOf(from)) {
    error = SystemError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

bool CopyToNewFile(const std::string& from, const std::string& to, AppError& error) {
  // The copy is made under a temporary name beside `to` and then given its name, which the
  // system refuses when that name is taken.
  wchar_t temporary[MAX_PATH];
  if (!GetTempFileNameW(Widen(FolderOf(to)).c_str(), L"tsl", 0, temporary)) {
    error = SystemError(GetLastError());
    return false;
  }
  if (CopyFileW(Widen(from).c_str(), temporary, FALSE) && MoveFileExW(temporary, Widen(to).c_str(), 0)) return true;
  const DWORD code = GetLastError();
  error = SystemError(code ? code : ERROR_GEN_FAILURE);
  SetFileAttributesW(temporary, FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temporary);
  return false;
}

bool DeleteFileChecked(const std::string& path, AppError& error) {
  if (DeleteFileW(Widen(path).c_str())) return true;
  error = SystemError(GetLastError());
  return false;
}
