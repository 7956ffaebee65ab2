/*
 * Reads an existing file in 64 KB blocks, appending each to the result until a read brings
 * nothing.
 */
#include "base/file_bytes.h"

#include <windows.h>

#include "base/text.h"
#include "base/unique_handle.h"

std::string ReadFileBytes(const std::string& path) {
  UniqueHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  // A file that cannot be opened gives the same result as an empty one.
  if (!file.valid()) return {};
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return bytes;
}
