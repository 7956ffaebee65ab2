/*
 * Keeps a RunLock on a background thread until destruction, with one event reporting the attempt
 * and the other ending it.
 */
#include "tests/support/lock_holder.h"

#include "common/run_lock.h"

LockHolder::LockHolder(const std::string& purpose, const std::string& folder)
    : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), taken_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  thread_ = std::thread([=, this] {
    RunLock lock(purpose, folder);
    // Written before taken_ is signalled, so held() is settled when the constructor returns.
    held_ = lock.held();
    SetEvent(taken_.get());
    WaitForSingleObject(release_.get(), INFINITE);
  });
  WaitForSingleObject(taken_.get(), INFINITE);
}

LockHolder::~LockHolder() {
  SetEvent(release_.get());
  thread_.join();
}
