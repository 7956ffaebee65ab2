// What a local installation takes along when its program folder changes.
#pragma once

#include <string>
#include <vector>

#include "base/app_error.h"

// A file of the move that could not be copied: its path at the old place and at the new one,
// and the system's reason.
struct CopyFailure {
  std::string from;
  std::string to;
  AppError error;
};

// Copies the files of a moved installation that the new folder lacks and the old one holds; a
// file already at the new place is kept. Each copy appears under its name only when complete,
// so a move killed halfway is finished by the next one. Both places are always tested, and a
// file found at either is left with normal attributes. Stops at the first file that cannot be
// copied: false, with that file and the reason in `failure`.
bool CopyMovedFiles(const std::string& from, const std::string& to, CopyFailure& failure);

// A database of the installation (Tslems.md_, TsleEM.md_) that the new folder already holds with
// other bytes than the one at the old place: kept as it is, the move would quietly put the
// installation on another catalogue, such as one of a folder used years ago. (The same bytes
// are the complete copy of an interrupted move, and are kept.)
struct DatabaseConflict {
  std::string moved;  // at the old place
  std::string there;  // at the new place
};
// Reads only.
std::vector<DatabaseConflict> ConflictingDatabases(const std::string& from, const std::string& to);

// The name a file at the new place is kept under when the moved one takes its place: the path
// followed by ".anterior-" and the date and time of `now` (an OLE date), as 20240501-102233.
std::string SetAsidePathOf(const std::string& path, double now);
// Makes way for the moved file without losing the one at `path`: renamed to `aside` (in one
// folder no byte moves). False, with the reason, when it stays where it was (a program holds it).
bool SetAside(const std::string& path, const std::string& aside, AppError& error);
