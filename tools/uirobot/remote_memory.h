// A block of another process's memory, for messages whose parameters are pointers (toolbar,
// list view and tree view queries): Windows does not carry those across processes.
#pragma once

#include <windows.h>

#include <cstddef>

#include "base/unique_handle.h"

namespace uirobot {

class RemoteMemory {
 public:
  // `size` bytes in the process that owns `window`.
  RemoteMemory(HWND window, size_t size);
  ~RemoteMemory();
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  bool valid() const { return address_ != nullptr; }
  void* address() const { return address_; }
  // The address `offset` bytes into the block, as the other process sees it.
  void* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
  bool Write(const void* data, size_t size, size_t offset = 0);
  bool Read(void* data, size_t size, size_t offset = 0);

 private:
  UniqueHandle process_;
  void* address_ = nullptr;
  size_t size_;
};

}  // namespace uirobot
