// File copies and deletes whose outcome is checked, for routines that delete a file only once
// its copy is complete. Like the rest of the shared module they raise no error: a failure gives
// false and the system's reason in `error`.
#pragma once

#include <string>

#include "common/app_error.h"

// Any file at the path, hidden and system files included (a folder is no file).
bool AnyFileAt(const std::string& path);

// Both paths name the same file on disk, however they spell it.
bool IsSameFile(const std::string& a, const std::string& b);

// Copies the file over whatever is at `to`, then checks that the copy is as long as the file.
// An incomplete copy may be left at `to` on failure.
bool CopyFileChecked(const std::string& from, const std::string& to, AppError& error);

// Copies the file to `to`, where no file may be yet: whatever is there is never replaced. The
// copy appears at `to` whole or not at all; on failure nothing of it is left behind.
bool CopyToNewFile(const std::string& from, const std::string& to, AppError& error);

// Deletes the file; false, with the reason, when it stays.
bool DeleteFileChecked(const std::string& path, AppError& error);
