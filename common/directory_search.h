// Directory searches with an attribute mask, the programs' test of presence.
#pragma once

#include <string>
#include <vector>

// Attribute bits as the programs use them.
inline constexpr int kAttrNormal = 0;
inline constexpr int kAttrReadOnly = 1;
inline constexpr int kAttrHidden = 2;
inline constexpr int kAttrSystem = 4;
inline constexpr int kAttrFolder = 16;
inline constexpr int kAttrArchive = 32;

// Names of the entries matching the pattern, in the order the file system returns them.
// Normal, read-only and archive files are always listed; hidden files only when the mask
// has 2, system files only when it has 4 (a file with both only when it has both), folders
// only when it has 16.
std::vector<std::string> DirectoryEntries(const std::string& pattern, int mask);

// The first such name; empty text when there is none or the search fails.
std::string FirstDirectoryEntry(const std::string& pattern, int mask);

// The file's attributes in the bits above (read-only, hidden, system, folder, archive);
// -1 when they cannot be read.
int FileAttributesOf(const std::string& path);

// When the file was last written, in 100-nanosecond steps since 1601 (UTC); 0 when it cannot be
// read.
long long LastWriteTimeOf(const std::string& path);

// Sets the file's attributes (0 = normal); false when the system refuses.
bool SetFileAttributesTo(const std::string& path, int attributes);
