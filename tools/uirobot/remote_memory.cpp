/*
 * Allocates a block in the process that owns a window, copies bytes into and out of it, and frees
 * it on destruction.
 */
#include "tools/uirobot/remote_memory.h"

namespace uirobot {

RemoteMemory::RemoteMemory(HWND window, size_t size) : size_(size) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  process_.Reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
  // If the process cannot be opened or the allocation fails, address_ stays null, and Write and
  // Read then return false.
  if (process_.valid()) address_ = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteMemory::~RemoteMemory() {
  // process_ is still open here, since members are destroyed after this body.
  if (address_) VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE);
}

bool RemoteMemory::Write(const void* data, size_t size, size_t offset) {
  return address_ && offset + size <= size_ && WriteProcessMemory(process_.get(), at(offset), data, size, nullptr);
}

bool RemoteMemory::Read(void* data, size_t size, size_t offset) {
  return address_ && offset + size <= size_ && ReadProcessMemory(process_.get(), at(offset), data, size, nullptr);
}

}  // namespace uirobot
