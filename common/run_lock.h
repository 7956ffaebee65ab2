// One run at a time: a lock named after what a program does and the folder it does it to, held
// by one process of the machine, whatever session it runs in, until it lets go or ends (a
// killed process lets go too).
#pragma once

#include <string>

#include "base/unique_handle.h"

class RunLock {
 public:
  // Takes the lock when no other process holds it; held() tells. (A thread that holds it
  // already takes it again.)
  RunLock(const std::string& purpose, const std::string& folder);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  bool held() const { return mutex_.valid(); }

 private:
  UniqueHandle mutex_;  // only while the lock is held
};
