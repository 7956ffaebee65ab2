// Answering the shell's folder dialog (SHBrowseForFolder) of another process: the folder is
// chosen in the dialog's own tree, as a user would, before OK is pressed.
#pragma once

#include <windows.h>

#include <string>

namespace uirobot {

// A dialog holding a folder tree (SysTreeView32).
bool IsFolderDialog(HWND dialog);

enum class FolderSelection { Shown, NotYet, Failed };

// One look at the dialog's tree, made again by the robot until it gives Shown or Failed:
// NotYet while the dialog has not filled its tree; Shown once the tree shows `path` (a full
// folder path) selected; otherwise asks the dialog to select it and waits for its answer, as
// the dialog walks and fills the tree before it replies. `requests` counts those asks: the
// dialog answers each only when it is done, so a few that leave the tree elsewhere mean the
// tree cannot reach the folder (Failed, with `error` saying what it shows instead).
FolderSelection SelectFolder(HWND dialog, const std::string& path, int& requests, std::string& error);

}  // namespace uirobot
