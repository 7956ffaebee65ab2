/*
 * Answers name, attribute and time queries through the Windows file API. Both listing functions
 * run Search, which offers names to a callback, those on the disk first, then the ones that exist
 * only as proposed changes. FileAttributesOf also asks the proposals before the disk, while
 * LastWriteTimeOf and SetFileAttributesTo work on the disk alone.
 */
#include "common/directory_search.h"

#include <windows.h>

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "base/unique_handle.h"
#include "common/proposed_changes.h"

namespace {

// Other system bits are dropped, FILE_ATTRIBUTE_NORMAL among them, so a plain file gives 0, which
// is kAttrNormal.
constexpr DWORD kKnownBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                             FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;

// Each special bit needs its own permission: a hidden folder (2 + 16) passes only when the mask
// has both 2 and 16. Read-only and archive are not tested, so 1 or 32 in the mask changes nothing.
bool Listed(DWORD attributes, int mask) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(mask & kAttrFolder)) return false;
  if ((attributes & FILE_ATTRIBUTE_HIDDEN) && !(mask & kAttrHidden)) return false;
  if ((attributes & FILE_ATTRIBUTE_SYSTEM) && !(mask & kAttrSystem)) return false;
  return true;
}

// A name against a search pattern's last part, as the system compares them: * any run of
// characters, ? any one, letter case ignored.
bool Matches(const std::string& name, const std::string& pattern) {
  // On a mismatch only the latest * is retried, taking one more character. "*AB" on "ABAB" first
  // matches the leading AB, runs out of pattern at t = 2, goes back to the star and matches the
  // last AB.
  const std::string text = ToUpper(name), wild = ToUpper(pattern);
  size_t t = 0, w = 0, starAt = std::string::npos, resumeAt = 0;
  while (t < text.size()) {
    if (w < wild.size() && (wild[w] == '?' || wild[w] == text[t])) {
      ++t;
      ++w;
    } else if (w < wild.size() && wild[w] == '*') {
      starAt = w++;
      resumeAt = t;
    } else if (starAt != std::string::npos) {
      w = starAt + 1;
      t = ++resumeAt;
    } else {
      return false;
    }
  }
  while (w < wild.size() && wild[w] == '*') ++w;
  return w == wild.size();
}

// Calls `take` for each listed name until it returns false. A diagnosis lists the folder as its
// proposed changes would leave it (proposed_changes.h).
template <typename Take>
void Search(const std::string& pattern, int mask, Take take) {
  if (pattern.empty()) return;
  const size_t slash = pattern.rfind('\\');
  const std::string folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  const std::string wild = pattern.substr(folder.size());
  // A pattern without a backslash has no folder to look up, so it lists the disk alone.
  const bool proposing = ProposesChanges() && !folder.empty();
  std::vector<std::string> seen;
  WIN32_FIND_DATAW data;
  UniqueFindHandle find(FindFirstFileW(Widen(pattern).c_str(), &data));
  if (find.valid()) {
    do {
      const std::string name = Narrow(data.cFileName);
      DWORD attributes = data.dwFileAttributes;
      if (proposing) {
        // Noted before any filter, so the second pass cannot offer a name the disk already gave.
        seen.push_back(ToUpper(name));
        const std::optional<ProposedPath> proposed = ProposedPathState(folder + name);
        if (proposed == ProposedPath::Gone) continue;
        // Replaced before the mask test, which must judge the file by its proposed attributes.
        if (proposed == ProposedPath::File) attributes = static_cast<DWORD>(ProposedAttributes(folder + name));
      }
      if (Listed(attributes, mask) && !take(name)) return;
    } while (FindNextFileW(find.get(), &data));
  }
  if (!proposing) return;
  for (const ProposedEntry& entry : ProposedEntriesIn(folder)) {
    // The system matched the disk's names; proposed ones need the same test here.
    if (entry.state == ProposedPath::Gone || !Matches(entry.name, wild)) continue;
    if (std::find(seen.begin(), seen.end(), ToUpper(entry.name)) != seen.end()) continue;
    const DWORD attributes = entry.state == ProposedPath::Folder ? FILE_ATTRIBUTE_DIRECTORY
                                                                 : static_cast<DWORD>(entry.attributes);
    if (Listed(attributes, mask) && !take(entry.name)) return;
  }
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
    // Ends the search at the first listed name.
    return false;
  });
  return first;
}

int FileAttributesOf(const std::string& path) {
  if (ProposesChanges()) {
    if (const std::optional<ProposedPath> proposed = ProposedPathState(path)) {
      if (*proposed == ProposedPath::Gone) return -1;
      if (*proposed == ProposedPath::Folder) return kAttrFolder;
      return ProposedAttributes(path);
    }
  }
  DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return -1;
  return static_cast<int>(attributes & kKnownBits);
}

long long LastWriteTimeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  // Widened before the shift, which would otherwise lose the high half: high 1, low 5 gives
  // 4294967301.
  return (static_cast<long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetFileAttributesTo(const std::string& path, int attributes) {
  // The system marks a file without attributes by this value, not by 0.
  DWORD value = attributes == 0 ? FILE_ATTRIBUTE_NORMAL : static_cast<DWORD>(attributes);
  return SetFileAttributesW(Widen(path).c_str(), value) != FALSE;
}
