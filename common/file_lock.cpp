#include "common/file_lock.h"

#include <windows.h>

#include "base/system_error.h"
#include "base/text.h"
#include "common/file_operations.h"

namespace {

// Short against the waits it serves (a save takes seconds), long enough to cost nothing.
constexpr double kRetrySeconds = 0.2;

}  // namespace

FileLock::Attempt FileLock::TryToTake(const std::string& path, AppError& error) {
  if (held()) return Attempt::Held;
  const std::wstring name = Widen(path);
  file_.Reset(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (held()) return Attempt::Held;
  const DWORD code = GetLastError();
  // Held, or let go an instant ago and not yet deleted; denied access where no file is (a
  // folder in the way, or one this process may not write in) is no holder to wait for.
  const DWORD attributes = GetFileAttributesW(name.c_str());
  const bool aFileIsThere = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || (code == ERROR_ACCESS_DENIED && aFileIsThere))
    return Attempt::Busy;
  error = SystemError(code);
  return Attempt::Failed;
}

FileLock::Attempt FileLock::Take(const std::string& path, double limitSeconds, const std::function<void()>& waiting,
                                 AppError& error) {
  const ULONGLONG start = GetTickCount64();
  Attempt attempt = TryToTake(path, error);
  if (attempt != Attempt::Busy) return attempt;
  if (waiting) waiting();
  while (attempt == Attempt::Busy && static_cast<double>(GetTickCount64() - start) < limitSeconds * 1000.0) {
    WaitSeconds(kRetrySeconds);
    attempt = TryToTake(path, error);
  }
  return attempt;
}
