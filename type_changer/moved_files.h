// What a local installation takes along when its program folder changes.
#pragma once

#include <string>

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
