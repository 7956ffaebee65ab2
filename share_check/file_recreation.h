// The files the share check re-creates, and the re-creation of one of them in place through a
// temporary name in the program folder's Lib\, so that the file is written anew under its folder.
#pragma once

#include <string>
#include <vector>

#include "base/app_error.h"

struct FileToRecreate {
  std::string path;
  // The file's own copy in Lib\: its name + ".copia-" + the tag of its full path, so that a copy
  // left behind names the one file it belongs to, whatever the settings say by the next run.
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

// A complete copy that an earlier run left in Lib\ when it stopped midway, and what becomes of it.
// A run that stopped between a file's move to Lib\ and its copy back left the file itself there,
// its only instance.
struct LeftoverCopy {
  enum class Fate {
    PutBack,    // its file is missing: it goes back there
    NotNeeded,  // its file is there with the same bytes: it is deleted
    Kept,       // it stays and the run says where: its file is there with other bytes, or the
                // place it came from is not certain
  };
  std::string path;
  std::string origin;  // the file it is a copy of; empty when that is not certain
  Fate fate = Fate::Kept;
};

// What earlier runs left in the tool folder (program folder + Lib\), judged without changing
// anything. A copy under its file's own name goes back only to that file. A copy under an
// earlier shared name goes back to the one place of its name where the file is missing, and
// stays when there are none or several. Any other copy in Lib\ came from a file that this
// installation no longer names (its database folder was another): it stays. Nothing is judged
// when the folders are not full paths.
std::vector<LeftoverCopy> FindLeftoverCopies(const std::vector<FileToRecreate>& files, const std::string& toolFolder);

// The path is one that a leftover copy goes back to.
bool WillBePutBack(const std::string& path, const std::vector<LeftoverCopy>& leftovers);

// Deletes the incomplete copies that killed runs left (beside the files and in Lib\), then puts
// back or deletes each leftover as its fate says. A copy put back is moved as RecreateFile moves
// a file: on one volume it is renamed back. Returns the copies that stay: those kept, and those
// that could not be put back. Never throws.
std::vector<LeftoverCopy> PutBackLeftoverCopies(const std::vector<FileToRecreate>& files,
                                                const std::vector<LeftoverCopy>& leftovers,
                                                const std::string& toolFolder);

// A file that could not be re-created: the file, the system's reason and, when the file had left
// its name and could neither be written back nor go back, where its copy (then its only one)
// waits.
struct RecreationFailure {
  std::string path;
  std::string onlyCopy;
  AppError error;
};

// Re-creates the file, writing its bytes once: it leaves its name for the temporary path (a
// rename on one volume; across volumes a copy, then the file deleted), is copied back under its
// name, and the temporary copy is deleted, letting pending window events run after each step.
// The file is held from the moment it is taken until it has left its name, so a program that has
// it open stops the re-creation before anything of it changed, and no write to it can be lost.
// Each copy appears under its name only when complete and on the disk, and nothing is deleted
// before the copy that replaces it is, so a kill or a power cut at any instant leaves the file,
// or its complete copy, for the next run to restore. Throws RecreationFailure at the first
// failure: the file is then still, or again, in place with no copy left beside it, or, when its
// name was taken meanwhile, its complete copy stays at the temporary path.
void RecreateFile(const std::string& path, const std::string& temporaryPath);
