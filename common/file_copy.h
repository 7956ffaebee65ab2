// File copies and deletes whose outcome is checked, for routines that delete a file only once
// its copy is complete. Like the rest of the shared module they raise no error: a failure gives
// false and the system's reason in `error`.
#pragma once

#include <string>

#include "base/app_error.h"

// Any file at the path, hidden and system files included (a folder is no file).
bool AnyFileAt(const std::string& path);

// Both paths name the same file on disk, however they spell it.
bool IsSameFile(const std::string& a, const std::string& b);

// Where a copy to `path` is written until it is complete: "~parcial-" + the file's name, in the
// same folder. Nothing else is given such a name, so a file named so is an incomplete copy,
// whatever its size, and can always be deleted.
std::string PartialCopyPathOf(const std::string& path);

// Copies the file to `to`, where no file may be yet: whatever is there is never replaced. The
// copy is written under its partial name and renamed once complete, so that it appears at `to`
// whole or not at all, even when the process is killed during the copy. The copy keeps the
// file's attributes and last-write time. On failure nothing of it is left behind. Passes the
// fault point halfway through the copy, once it is complete, and once it has its name.
bool CopyToNewFile(const std::string& from, const std::string& to, AppError& error);

// Deletes the file; false, with the reason, when it stays.
bool DeleteFileChecked(const std::string& path, AppError& error);
