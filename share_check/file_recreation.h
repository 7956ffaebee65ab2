// The files the share check re-creates, and the re-creation of one of them in place through a
// temporary copy in the program folder's Lib\, so that the file is written anew under its folder.
#pragma once

#include <string>
#include <vector>

struct FileToRecreate {
  std::string path;
  std::string temporaryPath;
  bool always = true;  // otherwise only when the file is present
};

// The seven files in their order: the main program, the two databases, then each background
// image in the program folder and one level up (at a drive root both are the same file).
std::vector<FileToRecreate> FilesToRecreate(const std::string& programFolder, const std::string& databaseFolder);

// A directory search of the exact path finds the file (hidden and system files are not found).
bool IsPresent(const std::string& path);

// Puts back the files that an earlier run left only as their temporary copy (it stopped between
// deleting a file and copying it back). Each copy goes back to the first file of the list that
// uses it and is missing, and is deleted once the file is complete; a copy that cannot be put
// back stays for the next run. Never throws.
void RestoreLeftoverCopies(const std::vector<FileToRecreate>& files);

// Re-creates the file: copy it to the temporary path, delete it, copy it back, delete the
// temporary copy, letting pending window events run after each step. Nothing is deleted before
// the copy that replaces it is complete. Throws AppError at the first failure; the file is then
// still in place (or, if it cannot be written again after its deletion, its complete copy stays
// at the temporary path for the next run to restore).
void RecreateFile(const std::string& path, const std::string& temporaryPath);
