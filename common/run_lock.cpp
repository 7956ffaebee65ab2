#include "common/run_lock.h"

#include <utility>

#include "base/text.h"
#include "common/path_tag.h"
#include "common/product.h"

RunLock::RunLock(const std::string& purpose, const std::string& folder) {
  // Global\: one name for every session of the machine (remote desktops included). A mutex that
  // cannot be made or opened counts as held by another run: the run then changes nothing.
  const std::string name = "Global\\" + std::string(kProductName) + "-" + purpose + "-" + PathTag(folder);
  UniqueHandle mutex(CreateMutexW(nullptr, FALSE, Widen(name).c_str()));
  if (!mutex.valid()) return;
  // Abandoned: its last owner ended without letting go (killed); the lock is this run's now.
  const DWORD waited = WaitForSingleObject(mutex.get(), 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) mutex_ = std::move(mutex);
}

RunLock::~RunLock() {
  if (held()) ReleaseMutex(mutex_.get());
}
