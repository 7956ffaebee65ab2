// Kernel and find handles and the system's local memory, each owned by one object that closes it on every path.
#pragma once

#include <windows.h>

// A handle that `Closer` (a function object closing one handle) closes. Null and
// INVALID_HANDLE_VALUE both mean none: the functions that open handles fail with one or the
// other. Copying is refused: one owner only; moving hands the handle over.
template <typename Closer>
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  ~OwnedHandle() { Close(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.Release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

  // Closes the handle held and owns `handle` instead.
  void Reset(HANDLE handle = nullptr) {
    Close();
    handle_ = handle;
  }
  // Hands the handle to the caller, who closes it.
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = nullptr;
    return handle;
  }
  // False when the system reports that the handle could not be closed (for a file written
  // through it: its data may not have been written); GetLastError() tells why.
  bool Close() {
    if (!valid()) {
      handle_ = nullptr;
      return true;
    }
    HANDLE handle = Release();
    return Closer()(handle);
  }

 private:
  HANDLE handle_ = nullptr;
};

struct KernelHandleCloser {
  bool operator()(HANDLE handle) const { return CloseHandle(handle) != FALSE; }
};
struct FindHandleCloser {
  bool operator()(HANDLE handle) const { return FindClose(handle) != FALSE; }
};
struct LocalMemoryCloser {
  bool operator()(HANDLE memory) const { return LocalFree(memory) == nullptr; }
};

// Files, processes, threads, tokens, mutexes, events: closed with CloseHandle.
using UniqueHandle = OwnedHandle<KernelHandleCloser>;
// A search of FindFirstFileW: closed with FindClose.
using UniqueFindHandle = OwnedHandle<FindHandleCloser>;
// Memory the system hands out from the local heap (CommandLineToArgvW's list, FormatMessage's
// text, LocalAlloc's block): freed with LocalFree.
using UniqueLocalMemory = OwnedHandle<LocalMemoryCloser>;
