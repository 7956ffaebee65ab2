// The files the share check re-creates, and the re-creation of one of them in place through a
// temporary copy in the program folder's Lib\, so that the file is written anew under its folder.
#pragma once

#include <string>
#include <vector>

struct FileToRecreate {
  std::string path;
  // The file's own copy in Lib\: no other file of the list uses the name.
  std::string temporaryPath;
  // The name earlier versions gave the copy, which an image here shared with its namesake one
  // level up. Only leftovers are looked for under it.
  std::string earlierTemporaryPath;
  bool always = true;  // otherwise only when the file is present
};

// The seven files in their order: the main program, the two databases, then each background
// image in the program folder and one level up (at a drive root both are the same file).
std::vector<FileToRecreate> FilesToRecreate(const std::string& programFolder, const std::string& databaseFolder);

// A directory search of the exact path finds the file (hidden and system files are not found).
bool IsPresent(const std::string& path);

// Puts back what an earlier run left when it stopped or was killed midway, telling complete
// copies from incomplete ones by their names: an incomplete (partial) copy is deleted; a copy
// under the file's own temporary name is complete and goes back to its file when the file is
// missing, and is deleted once the file is there. A leftover under an earlier shared name goes
// back only where it can only have come from; one that equals its file is deleted; any other
// stays. A copy that cannot be put back stays for the next run. Never throws.
void RestoreLeftoverCopies(const std::vector<FileToRecreate>& files);

// Re-creates the file: copy it to the temporary path, delete it, copy it back, delete the
// temporary copy, letting pending window events run after each step. Each copy appears under
// its name only when complete, and nothing is deleted before the copy that replaces it is
// complete, so a kill at any instant leaves the file, or its complete copy, for the next run
// to restore. Throws AppError at the first failure; the file is then still in place (or, if it
// cannot be written again after its deletion, its complete copy stays at the temporary path).
void RecreateFile(const std::string& path, const std::string& temporaryPath);
