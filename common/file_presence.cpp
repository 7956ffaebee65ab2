#include "common/file_presence.h"

#include "base/text.h"
#include "common/directory_search.h"
#include "common/path_text.h"

namespace {

bool Reports(const std::string& path, int mask, const std::string& name) {
  std::string reported = FirstDirectoryEntry(path, mask);
  return !reported.empty() && EqualsIgnoringCase(reported, name);
}

}  // namespace

bool FileExists(const std::string& path, int wanted, bool apply) {
  const std::string name = FileNameOf(path);
  if (name.empty()) return false;

  bool found = false;
  int current = 0;
  if (Reports(path, kAttrNormal, name)) {
    found = true;
    current = FileAttributesOf(path);
  } else {
    // The value a mask finds the file with stands for its attributes from here on.
    for (int mask : {kAttrNormal, kAttrArchive, kAttrReadOnly, kAttrHidden, kAttrSystem}) {
      if (Reports(path, mask, name)) {
        found = true;
        current = mask;
        break;
      }
    }
  }
  if (!found) {
    int attributes = FileAttributesOf(path);
    if (attributes < 0 || (attributes & kAttrFolder)) return false;
    if (!Reports(path, attributes, name)) return false;
    current = attributes;
  }
  if (apply && current != wanted) SetFileAttributesTo(path, wanted);
  return true;
}
