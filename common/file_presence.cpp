/*
 * Decides whether a file exists by directory searches with different attribute masks, and changes
 * attributes so that the change is recorded. FileExists hands a needed change to
 * SetFileAttributesRecorded, which proposes it in a diagnosis or else makes it and reads it back.
 * RecordAttributesChanged then writes a line if the described attributes differ.
 */
#include "common/file_presence.h"

#include "base/text.h"
#include "common/change_record.h"
#include "common/directory_search.h"
#include "common/path_text.h"
#include "common/proposed_changes.h"

namespace {

bool Reports(const std::string& path, int mask, const std::string& name) {
  std::string reported = FirstDirectoryEntry(path, mask);
  // Comparing names rules out wildcards: "*.txt" may find "a.txt", which is not the name asked
  // for.
  return !reported.empty() && EqualsIgnoringCase(reported, name);
}

// Attributes as the record names them, in the order of the system's attrib command. The archive
// mark, which every write sets again, is no change worth a line.
std::string AttributesText(int attributes) {
  // Read-only and hidden together give "solo lectura, oculto"; a file with just the archive mark
  // gives "normal".
  std::string text;
  for (const auto& [bit, word] :
       {std::pair{kAttrReadOnly, "solo lectura"}, std::pair{kAttrHidden, "oculto"}, std::pair{kAttrSystem, "sistema"}}) {
    if (!(attributes & bit)) continue;
    if (!text.empty()) text += ", ";
    text += word;
  }
  return text.empty() ? "normal" : text;
}

}  // namespace

void SetFileAttributesRecorded(const std::string& path, int wanted) {
  const int before = FileAttributesOf(path);
  if (before < 0) return;
  int after = wanted;
  if (ProposesChanges()) {
    // Passing on ProposedCopyOf keeps the link to the source when the file is itself a proposed
    // copy.
    ProposePath(path, ProposedPath::File, ProposedCopyOf(path), wanted);
  } else {
    SetFileAttributesTo(path, wanted);
    // Read back so that the record shows what the file really has, not what was asked for; a
    // refused change leaves no line.
    after = FileAttributesOf(path);
    if (after < 0) return;
  }
  RecordAttributesChanged(path, before, after);
}

void RecordAttributesChanged(const std::string& path, int before, int after) {
  if (AttributesText(before) != AttributesText(after))
    RecordChange("atributos de " + path, AttributesText(before), AttributesText(after));
}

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
    // The last try searches with the file's whole attribute value, such as hidden and system
    // together, which no single mask above carries.
    if (!Reports(path, attributes, name)) return false;
    current = attributes;
  }
  if (apply && current != wanted) SetFileAttributesRecorded(path, wanted);
  return true;
}
