/*
 * Turns a path into a fixed-length tag: PathTag hashes the bytes that NormalizedPath returns, so a
 * change to the normalization changes the tags too.
 */
#include "common/path_tag.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "base/text.h"
#include "common/path_text.h"

namespace {

// Empty when the system cannot make the path full.
std::wstring FullPathName(const std::wstring& path) {
  std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
  if (full.empty()) return {};
  // The sizing call counts the terminating null and this one does not, so the resize drops it: for
  // "C:\a", 5 becomes 4.
  full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
  return full;
}

// Empty when the path does not exist.
std::wstring LongPathName(const std::wstring& path) {
  std::wstring longPath(GetLongPathNameW(path.c_str(), nullptr, 0), L'\0');
  if (longPath.empty()) return {};
  longPath.resize(GetLongPathNameW(path.c_str(), longPath.data(), static_cast<DWORD>(longPath.size())));
  return longPath;
}

}  // namespace

std::string NormalizedPath(const std::string& path) {
  const std::wstring full = FullPathName(Widen(path));
  if (full.empty()) return ToUpper(path);
  const std::string fullText = Narrow(full);
  std::string folder = FolderOf(fullText);
  const std::wstring longFolder = LongPathName(Widen(folder));
  if (!longFolder.empty()) folder = AsFolder(Narrow(longFolder));
  // The name comes from the full path, not the long one, so the file itself need not exist.
  return ToUpper(folder + FileNameOf(fullText));
}

std::string PathTag(const std::string& path) {
  std::uint64_t hash = 14695981039346656037ull;
  // Unsigned, so that bytes above 127 do not sign-extend into the upper bits of the hash.
  for (const unsigned char byte : NormalizedPath(path)) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  char tag[17];
  std::snprintf(tag, sizeof tag, "%016llX", static_cast<unsigned long long>(hash));
  return tag;
}
