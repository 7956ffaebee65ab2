#include "tests/support/lock_holder.h"

#include "common/run_lock.h"

LockHolder::LockHolder(const std::string& purpose, const std::string& folder)
    : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), taken_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  thread_ = std::thread([=, this] {
    RunLock lock(purpose, folder);
    held_ = lock.held();
    SetEvent(taken_);
    WaitForSingleObject(release_, INFINITE);
  });
  WaitForSingleObject(taken_, INFINITE);
}

LockHolder::~LockHolder() {
  SetEvent(release_);
  thread_.join();
  CloseHandle(release_);
  CloseHandle(taken_);
}
