// Holds a RunLock (common/run_lock.h) on a thread of its own, as another run of a program would:
// a thread that holds the lock would take it again.
#pragma once

#include <windows.h>

#include <string>
#include <thread>

#include "base/unique_handle.h"

class LockHolder {
 public:
  // Returns once the thread has tried to take the lock.
  LockHolder(const std::string& purpose, const std::string& folder);
  // Lets go.
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }

 private:
  UniqueHandle release_, taken_;
  bool held_ = false;
  std::thread thread_;
};
