// The shell's folder-selection dialog. Tests give the answer through SetFolderDialogFunction.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Shows the dialog owned by `owner` with `title` above the folder tree, opened on `startFolder`
// (empty for none; one trailing backslash is removed first). Returns the folder chosen, empty
// when the user cancels or the choice has no file-system path.
std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& startFolder);

// Shows the dialog; receives the start folder without its trailing backslash.
using FolderDialogFunction =
    std::function<std::string(HWND owner, const std::string& title, const std::string& startFolder)>;
// Replaces the system's dialog; an empty function restores it.
void SetFolderDialogFunction(FolderDialogFunction function);
