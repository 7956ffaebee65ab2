#include "tools/uirobot/remote_memory.h"

namespace uirobot {

RemoteMemory::RemoteMemory(HWND window, size_t size) : size_(size) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteMemory::~RemoteMemory() {
  if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  if (process_) CloseHandle(process_);
}

bool RemoteMemory::Write(const void* data, size_t size, size_t offset) {
  return address_ && offset + size <= size_ && WriteProcessMemory(process_, at(offset), data, size, nullptr);
}

bool RemoteMemory::Read(void* data, size_t size, size_t offset) {
  return address_ && offset + size <= size_ && ReadProcessMemory(process_, at(offset), data, size, nullptr);
}

}  // namespace uirobot
