// What a local installation takes along when its program folder changes.
#pragma once

#include <string>

// Copies the files of a moved installation that the new folder lacks and the old one holds; a
// file already at the new place is kept. Each copy appears under its name only when complete,
// so a move killed halfway is finished by the next one. Both places are always tested, and a
// file found at either is left with normal attributes.
void CopyMovedFiles(const std::string& from, const std::string& to);
