// Small file operations the programs share. None of them reports an error to its caller.
#pragma once

#include <string>

#include "base/app_error.h"

// True when a directory search of the folder reports any entry (in practice: every folder
// except an empty drive root).
bool FolderExists(const std::string& path);

// Creates every missing folder along `path` (ending with a backslash), from below the drive
// root down. True when the whole path exists at the end; false when a folder cannot be created
// (a file in the way, no rights, an unreachable drive or a \\server\share path). Folders created
// before a failure stay.
bool CreateFolderPath(const std::string& path);

// Removes the folder when it is empty; false when it is not removed (not empty, in use, missing).
bool RemoveEmptyFolder(const std::string& path);

// Clears the file's attributes and deletes it; every failure is hidden (the file may remain).
void DeleteFileQuietly(const std::string& path);
// The same delete, for a caller that says when it failed: false, with the system's reason, when
// the file is still there afterwards. The file then keeps the attributes it had.
bool DeleteFileTellingWhy(const std::string& path, AppError& error);

// Gives the file the name `to` (no file may have it), on the disk before this returns. Recorded
// as "<kind> <to>" moved from `from`. False with the system's reason when it cannot.
bool RenameFile(const std::string& from, const std::string& to, const std::string& kind, AppError& error);
// Copies the file to `to`, replacing a file there. Recorded as "<kind> <to>" copied from `from`.
// False with the system's reason when it cannot.
bool CopyFileOver(const std::string& from, const std::string& to, const std::string& kind, AppError& error);

// For a diagnosis (proposed_changes.h), which finds out by looking, never by trying, whether a
// change could be made. Each gives the system's code, 0 (ERROR_SUCCESS) when it could:
// whether `folder` (existing or proposed) lets this process add a file (FILE_ADD_FILE) or a
// folder (FILE_ADD_SUBDIRECTORY) to it;
unsigned long AddingRefusal(const std::string& folder, unsigned long right);
// whether the file could be deleted or renamed now (another program may hold it without sharing).
unsigned long RemovalRefusal(const std::string& path);
// A diagnosis's delete of the file: proposed when it could be made, otherwise false with the
// system's reason.
bool ProposeDeletion(const std::string& path, AppError& error);

// The system's type of the drive of `path` (its first three characters, a root such as C:\):
// 0 unknown, 1 no such root, 2 removable, 3 fixed, 4 network, 5 CD-ROM, 6 RAM disk.
int DriveTypeOf(const std::string& path);

// Waits the given seconds, letting pending window events run meanwhile. Measured with the
// system's tick count, so the clock passing midnight does not matter.
void WaitSeconds(double seconds);
