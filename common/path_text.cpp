/*
 * Splits and joins path texts by their backslashes alone, without asking the file system.
 * LastPositionOf does the searching, and the splitting functions use its 1-based result directly
 * as a length or an offset.
 */
#include "common/path_text.h"

#include <cctype>

#include "base/text.h"

size_t LastPositionOf(const std::string& text, const std::string& sought) {
  if (sought.empty() || sought.size() > text.size()) return 0;
  // Starts at the last index where the sought text still fits; comparing before the decrement lets
  // index 0 be tried too.
  for (size_t i = text.size() - sought.size() + 1; i-- > 0;) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a UTF-8 character
    if (EqualsIgnoringCase(std::string_view(text).substr(i, sought.size()), sought)) return i + 1;
  }
  return 0;
}

std::string FileNameOf(const std::string& path) {
  size_t p = LastPositionOf(path, "\\");
  return p == 0 ? path : path.substr(p);
}

std::string FolderOf(const std::string& path) { return path.substr(0, LastPositionOf(path, "\\")); }

std::string ParentFolderOf(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) return {};
  // A drive root (C:\) counts as one character longer, so that it is its own parent.
  size_t k = folder.size() == 3 ? 4 : folder.size();
  // Without the folder's own backslash the search finds the one before it: "C:\a\b.txt" gives
  // "C:\a", and so "C:\".
  std::string withoutBackslash = path.substr(0, k - 1);
  return path.substr(0, LastPositionOf(withoutBackslash, "\\"));
}

void AddTrailingBackslash(std::string& text) {
  if (text.empty() || text.back() != '\\') text += '\\';
}

std::string RemoveTrailingBackslash(const std::string& text) {
  if (!text.empty() && text.back() == '\\') return text.substr(0, text.size() - 1);
  return text;
}

std::string AsFolder(const std::string& text) {
  if (text.empty()) return text;
  std::string folder = text;
  AddTrailingBackslash(folder);
  return folder;
}

bool IsFullPath(const std::string& path) {
  if (path.starts_with("\\\\")) return path.size() > 2;
  // A drive without the backslash, as in "C:a", does not count as full.
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\';
}
