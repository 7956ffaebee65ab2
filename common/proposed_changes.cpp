/*
 * Keeps, in one object for the whole process, the changes a run would make, so that later reads
 * can be answered as if they had been made. The Propose functions store under upper-cased keys
 * that the matching reads rebuild, so lookups ignore letter case; a later proposal for the same
 * key replaces the earlier one, except that bytes on a volume add up. ProposeChanges turns the
 * mode on and loads what a parent process left in an environment variable. HandProposalsTo writes
 * that variable, so it has to run before the child starts.
 */
#include "common/proposed_changes.h"

#include <windows.h>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <set>

#include "base/text.h"

namespace {

struct Proposals {
  bool on = false;
  int count = 0;
  std::vector<Finding> findings;
  std::map<std::string, std::string> settings;          // FILE|SECTION|KEY -> value
  std::set<std::string> keys;                           // KEY PATH
  std::map<std::string, std::string> registryValues;    // KEY PATH|NAME -> value
  struct Path {
    std::string spelled;  // as first proposed
    ProposedPath state;
    std::string copyOf;
    int attributes;
  };
  std::map<std::string, Path> paths;                    // PATH without its backslash -> state
  std::map<std::string, unsigned long long> bytesOnVolume;
  std::map<std::string, ProposedLink> links;
};

Proposals& The() {
  static Proposals proposals;
  return proposals;
}

std::string SettingsKey(const std::string& file, const std::string& section, const std::string& key) {
  return ToUpper(file) + "|" + ToUpper(section) + "|" + ToUpper(key);
}

// Stops at three characters so that a drive's root keeps its backslash: "C:\Data\" becomes
// "C:\Data", but "C:\" stays as it is.
std::string WithoutBackslash(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 3 && trimmed.back() == '\\') trimmed.pop_back();
  return trimmed;
}

std::string PathKey(const std::string& path) { return ToUpper(WithoutBackslash(path)); }

// "C:\" for a drive's path, "\\server\share\" for a share's.
std::string VolumeOf(const std::string& path) {
  if (path.rfind("\\\\", 0) == 0) {
    // The search starts after the leading pair: "\\srv\docs\a.txt" is cut to "\\srv\docs\", while
    // "\\srv\docs" has no later backslash and gets one added.
    const size_t server = path.find('\\', 2);
    const size_t share = server == std::string::npos ? std::string::npos : path.find('\\', server + 1);
    return share == std::string::npos ? path + "\\" : path.substr(0, share + 1);
  }
  return path.substr(0, 3);
}

// The environment variable that hands the proposals to a diagnosis this one starts.
constexpr const wchar_t* kHandedProposals = L"TSL_DIAGNOSTICO_PROPUESTO";
// Neither character may occur inside a field, since Split cuts at each one.
constexpr char kField = '\x1F', kEntry = '\x1E';

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t begin = 0;
  for (size_t end; (end = text.find(separator, begin)) != std::string::npos; begin = end + 1)
    parts.push_back(text.substr(begin, end - begin));
  parts.push_back(text.substr(begin));
  return parts;
}

// Every proposal, one entry each: its kind, then its fields.
std::string Serialized() {
  std::string text;
  auto entry = [&](std::initializer_list<std::string> fields) {
    for (const std::string& field : fields) (text += field) += kField;
    text += kEntry;
  };
  for (const auto& [key, value] : The().settings) entry({"S", key, value});
  for (const std::string& key : The().keys) entry({"K", key});
  for (const auto& [key, value] : The().registryValues) entry({"V", key, value});
  // The spelling travels instead of the key, because Load can rebuild the key from it but not the
  // reverse.
  for (const auto& [key, path] : The().paths)
    entry({"P", path.spelled, std::to_string(static_cast<int>(path.state)), path.copyOf, std::to_string(path.attributes)});
  for (const auto& [key, link] : The().links) entry({"L", key, link.target, link.arguments, link.folder});
  for (const auto& [volume, bytes] : The().bytesOnVolume) entry({"B", volume, std::to_string(bytes)});
  return text;
}

void Load(const std::string& text) {
  for (const std::string& entry : Split(text, kEntry)) {
    // The last field is followed by its mark too, so a "K" entry splits into three parts, the
    // third empty. The text's end likewise gives one empty entry, which the size test drops.
    const std::vector<std::string> f = Split(entry, kField);
    if (f.size() < 2) continue;
    if (f[0] == "S" && f.size() >= 3) The().settings[f[1]] = f[2];
    if (f[0] == "K") The().keys.insert(f[1]);
    if (f[0] == "V" && f.size() >= 3) The().registryValues[f[1]] = f[2];
    if (f[0] == "P" && f.size() >= 5)
      The().paths[PathKey(f[1])] = {f[1], static_cast<ProposedPath>(std::atoi(f[2].c_str())), f[3], std::atoi(f[4].c_str())};
    if (f[0] == "L" && f.size() >= 5) The().links[f[1]] = {f[2], f[3], f[4]};
    if (f[0] == "B" && f.size() >= 3) The().bytesOnVolume[f[1]] = std::strtoull(f[2].c_str(), nullptr, 10);
  }
}

}  // namespace

void ProposeChanges() {
  The().on = true;
  wchar_t probe[1];
  // With too small a buffer the call returns the size needed, terminating zero included; the
  // second call returns the length without it. A value of 10 characters gives 11, then 10, so the
  // resize drops the zero. A missing or empty variable gives 0.
  const DWORD length = GetEnvironmentVariableW(kHandedProposals, probe, 1);
  if (length == 0) return;
  std::wstring handed(length, L'\0');
  handed.resize(GetEnvironmentVariableW(kHandedProposals, handed.data(), length));
  Load(Narrow(handed));
}

void HandProposalsTo(bool on) {
  SetEnvironmentVariableW(kHandedProposals, on ? Widen(Serialized()).c_str() : nullptr);
}

bool ProposesChanges() { return The().on; }
// Counted apart from the stored proposals: the Propose functions do not raise it, and it is not
// handed to a child.
int ProposedChangeCount() { return The().count; }
void CountProposedChange() { ++The().count; }
void NoteFinding(Finding::Kind kind, const std::string& text) { The().findings.push_back({kind, text}); }
const std::vector<Finding>& Findings() { return The().findings; }

std::optional<std::string> ProposedSettingsValue(const std::string& file, const std::string& section,
                                                 const std::string& key) {
  const auto found = The().settings.find(SettingsKey(file, section, key));
  // No value means that nothing was proposed, which differs from a proposed empty text.
  if (found == The().settings.end()) return std::nullopt;
  return found->second;
}

void ProposeSettingsValue(const std::string& file, const std::string& section, const std::string& key,
                          const std::string& value) {
  The().settings[SettingsKey(file, section, key)] = value;
}

bool IsProposedKey(const std::string& keyPath) { return The().keys.count(ToUpper(keyPath)) > 0; }

// Only letter case is evened out here, with no backslash trimmed as for file paths, so callers
// must build the key's path the same way for storing and asking.
void ProposeKey(const std::string& keyPath) { The().keys.insert(ToUpper(keyPath)); }

std::optional<std::string> ProposedRegistryValue(const std::string& keyPath, const std::string& name) {
  const auto found = The().registryValues.find(ToUpper(keyPath) + "|" + ToUpper(name));
  if (found == The().registryValues.end()) return std::nullopt;
  return found->second;
}

void ProposeRegistryValue(const std::string& keyPath, const std::string& name, const std::string& value) {
  The().registryValues[ToUpper(keyPath) + "|" + ToUpper(name)] = value;
}

std::optional<ProposedPath> ProposedPathState(const std::string& path) {
  const auto found = The().paths.find(PathKey(path));
  if (found == The().paths.end()) return std::nullopt;
  return found->second.state;
}

void ProposePath(const std::string& path, ProposedPath state, const std::string& copyOf, int attributes) {
  The().paths[PathKey(path)] = {WithoutBackslash(path), state, copyOf, attributes};
}

int ProposedAttributes(const std::string& path) {
  const auto found = The().paths.find(PathKey(path));
  return found == The().paths.end() ? 0 : found->second.attributes;
}

std::string ProposedCopyOf(const std::string& path) {
  const auto found = The().paths.find(PathKey(path));
  return found == The().paths.end() ? std::string() : found->second.copyOf;
}

std::vector<ProposedEntry> ProposedEntriesIn(const std::string& folder) {
  const std::string parent = PathKey(folder);
  std::vector<ProposedEntry> entries;
  for (const auto& [key, path] : The().paths) {
    // Only direct children match. The slash is kept in the cut so that a drive's root compares
    // equal: "C:\A.TXT" gives "C:\", and "C:\DATA\A.TXT" gives "C:\DATA\", trimmed to "C:\DATA".
    const size_t slash = key.rfind('\\');
    if (slash == std::string::npos || WithoutBackslash(key.substr(0, slash + 1)) != parent) continue;
    entries.push_back({path.spelled.substr(path.spelled.rfind('\\') + 1), path.state, path.attributes});
  }
  return entries;
}

void ProposeLink(const std::string& path, const ProposedLink& link) {
  ProposePath(path, ProposedPath::File);
  The().links[PathKey(path)] = link;
}

std::optional<ProposedLink> ProposedLinkAt(const std::string& path) {
  // A link stays stored when its path is later proposed as Gone or Folder, so the path's state
  // decides first. A path without a proposal also differs from File and ends here.
  if (ProposedPathState(path) != ProposedPath::File) return std::nullopt;
  const auto found = The().links.find(PathKey(path));
  if (found == The().links.end()) return std::nullopt;
  return found->second;
}

bool ProposeBytesOn(const std::string& path, unsigned long long bytes, unsigned long long& freeBytes,
                    unsigned long long& neededBytes) {
  const std::string volume = ToUpper(VolumeOf(path));
  // The total grows even when the answer is false. With 100 bytes free, a copy of 60 fits, and a
  // further 50 makes 110 and does not.
  neededBytes = The().bytesOnVolume[volume] += bytes;
  ULARGE_INTEGER available = {};
  // When the free space cannot be read the copy is not held back, and `freeBytes` keeps the
  // caller's value.
  if (!GetDiskFreeSpaceExW(Widen(volume).c_str(), &available, nullptr, nullptr)) return true;
  freeBytes = available.QuadPart;
  return neededBytes <= freeBytes;
}
