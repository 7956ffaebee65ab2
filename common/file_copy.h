// File copies and deletes whose outcome is checked, for routines that delete a file only once
// its copy is complete. Like the rest of the shared module they raise no error: a failure gives
// false and the system's reason in `error`.
#pragma once

#include <string>
#include <vector>

#include "base/app_error.h"

// Any file at the path, hidden and system files included (a folder is no file).
bool AnyFileAt(const std::string& path);

// Both paths name the same file on disk, however they spell it.
bool IsSameFile(const std::string& a, const std::string& b);

// Where this process writes a copy to `path` until it is complete: "~parcial-" + the process's
// id + "-" + the file's name, in the same folder. Nothing else is given such a name, so a file
// named so is an incomplete copy, whatever its size; and no other process writes under this
// process's name, so none can swap another file in before the copy is renamed.
std::string PartialCopyPathOf(const std::string& path);
std::string PartialCopyPathOf(const std::string& path, unsigned long processId);
// The file name is that of a partial copy (of any process, to any file).
bool IsPartialCopyName(const std::string& name);

// The incomplete copies to `path` that nobody is writing any more: those of processes that have
// ended (killed midway), of this process, and those earlier versions named "~parcial-" + name.
// They can always be deleted.
std::vector<std::string> AbandonedPartialCopiesOf(const std::string& path);
// The same for every file of the folder (ending with a backslash).
std::vector<std::string> AbandonedPartialCopiesIn(const std::string& folder);

// Copies the file to `to`, where no file may be yet: whatever is there is never replaced. The
// copy is written under this process's partial name, flushed to the disk and renamed once
// complete (the rename written through), so that it appears at `to` whole or not at all, even
// when the process is killed or the power fails: a caller may delete the original once this
// returns true. The copy keeps the file's attributes and last-write time. On failure nothing
// of it is left behind. Abandoned partial copies to `to` are deleted first. Passes the fault
// point halfway through the copy, once it is flushed, and once it has its name.
bool CopyToNewFile(const std::string& from, const std::string& to, AppError& error);

// Gives the file the name `to`, where no file may be yet, and takes its own name from it. On one
// volume it is renamed, written through, and not one byte moves; across volumes it is copied as
// CopyToNewFile copies (to `to` whole or not at all, on the disk) and then deleted. The file is
// held throughout, so that a program that has it open stops the move before anything changed
// (the system's reason, ERROR_SHARING_VIOLATION, even when that program lets others rename or
// delete it) and none can open it, and write what the copy would miss, until it has left its
// name. On failure the file stays where it was and nothing of it is left at `to`. Passes the
// fault point once renamed ("moved to"), or as CopyToNewFile does and once deleted.
bool MoveToNewFile(const std::string& from, const std::string& to, AppError& error);

// Deletes the file; false, with the reason, when it stays.
bool DeleteFileChecked(const std::string& path, AppError& error);
