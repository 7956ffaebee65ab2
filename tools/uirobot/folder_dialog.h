// Answering the shell's folder dialog (SHBrowseForFolder) of another process: the folder is
// chosen in the dialog's own tree, as a user would, before OK is pressed.
#pragma once

#include <windows.h>

#include <string>

namespace uirobot {

// A dialog holding a folder tree (SysTreeView32).
bool IsFolderDialog(HWND dialog);

// Selects `path` (a full folder path) in the dialog's tree and waits until the tree shows it
// selected. Wine may ignore the first selection a fresh display gets, so it is asked again
// until it holds. False with `error` when the tree never shows the folder.
bool SelectFolder(HWND dialog, const std::string& path, std::string& error);

}  // namespace uirobot
