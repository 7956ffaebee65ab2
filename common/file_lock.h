// One holder at a time across processes and machines: a lock file beside what it guards, opened
// with no sharing. Whoever opens it first holds it until letting go; a process that ends, killed
// or not, lets go too, since the system closes its handles. The file is hidden and deleted when
// its holder lets go, so nothing stays behind. Works on a share as on a local disk, where a
// named mutex (run_lock.h) reaches only one machine.
#pragma once

#include <functional>
#include <string>

#include "base/app_error.h"
#include "base/unique_handle.h"

class FileLock {
 public:
  enum class Attempt {
    Held,   // this object holds it now
    Busy,   // another holder has it
    Failed  // the file cannot be made or opened (no rights, no folder): `error` says why
  };

  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // One try at the lock file `path`.
  Attempt TryToTake(const std::string& path, AppError& error);
  // Tries until the lock is held, it cannot be made, or `limitSeconds` have passed since the
  // first try; `waiting` is called once when the first try finds the lock busy. Pending window
  // events run while it waits. Busy when the time ran out.
  Attempt Take(const std::string& path, double limitSeconds, const std::function<void()>& waiting, AppError& error);

  bool held() const { return file_.valid(); }
  // Lets go (also when the object goes).
  void Release() { file_.Reset(); }

 private:
  UniqueHandle file_;
};
