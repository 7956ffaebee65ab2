#pragma once

#include <string>

// True when the file exists, hidden and system files included (folders and wildcard patterns
// never count). When it exists and `apply` is true, its attributes are set to `wanted`
// unless the value the search found already equals it.
bool FileExists(const std::string& path, int wanted, bool apply);

// Sets the file's attributes to `wanted`, recording the change when the attributes differ then
// (a diagnosis proposes it).
void SetFileAttributesRecorded(const std::string& path, int wanted);
// Records the change of the file's attributes from `before` to `after`, made by a step that
// could record it only once it knew the change would stay.
void RecordAttributesChanged(const std::string& path, int before, int after);
