#include "common/directory_search.h"

#include <windows.h>

#include "base/text.h"
#include "base/unique_handle.h"

namespace {

constexpr DWORD kKnownBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;

bool Listed(DWORD attributes, int mask) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(mask & kAttrFolder)) return false;
  if ((attributes & FILE_ATTRIBUTE_HIDDEN) && !(mask & kAttrHidden)) return false;
  if ((attributes & FILE_ATTRIBUTE_SYSTEM) && !(mask & kAttrSystem)) return false;
  return true;
}

// Calls `take` for each listed name until it returns false.
template <typename Take>
void Search(const std::string& pattern, int mask, Take take) {
  if (pattern.empty()) return;
  WIN32_FIND_DATAW data;
  UniqueFindHandle find(FindFirstFileW(Widen(pattern).c_str(), &data));
  if (!find.valid()) return;
  do {
    if (Listed(data.dwFileAttributes, mask) && !take(Narrow(data.cFileName))) break;
  } while (FindNextFileW(find.get(), &data));
}

}  // namespace

std::vector<std::string> DirectoryEntries(const std::string& pattern, int mask) {
  std::vector<std::string> names;
  Search(pattern, mask, [&](std::string name) {
    names.push_back(std::move(name));
    return true;
  });
  return names;
}

std::string FirstDirectoryEntry(const std::string& pattern, int mask) {
  std::string first;
  Search(pattern, mask, [&](std::string name) {
    first = std::move(name);
    return false;
  });
  return first;
}

int FileAttributesOf(const std::string& path) {
  DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  return static_cast<int>(attributes & kKnownBits);
}

long long LastWriteTimeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetFileAttributesTo(const std::string& path, int attributes) {
  DWORD value = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : static_cast<DWORD>(attributes);
  return SetFileAttributesW(Widen(path).c_str(), value) != FALSE;
}
