// Path texts: folders end with a backslash and paths are made by plain concatenation.
#pragma once

#include <string>

// The text after the last backslash; a path without one is returned unchanged.
std::string FileNameOf(const std::string& path);
// The text up to and including the last backslash; empty when there is none.
std::string FolderOf(const std::string& path);
// The folder one level above the folder part of the path (a drive root stays itself).
std::string ParentFolderOf(const std::string& path);
// 1-based position of the last occurrence of `sought` (letter case ignored); 0 when none.
size_t LastPositionOf(const std::string& text, const std::string& sought);
// Appends a backslash unless the text ends with one; empty text becomes "\".
void AddTrailingBackslash(std::string& text);
// The text without one trailing backslash.
std::string RemoveTrailingBackslash(const std::string& text);
// A folder as the programs build paths with it: the text with one backslash added where it has
// none. Empty text stays empty, since "\" would name the root of the current drive.
std::string AsFolder(const std::string& text);
// A full path: a drive's ("C:\...") or a share's ("\\server\..."). Any other is relative to
// wherever the program was started.
bool IsFullPath(const std::string& path);
