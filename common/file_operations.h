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

// The system's type of the drive of `path` (its first three characters, a root such as C:\):
// 0 unknown, 1 no such root, 2 removable, 3 fixed, 4 network, 5 CD-ROM, 6 RAM disk.
int DriveTypeOf(const std::string& path);

// Waits the given seconds, letting pending window events run meanwhile. Measured with the
// system's tick count, so the clock passing midnight does not matter.
void WaitSeconds(double seconds);
