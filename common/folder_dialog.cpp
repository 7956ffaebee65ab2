/*
 * Asks the user for a folder, through the shell's dialog or through a replacement function when
 * one is set. BrowseForFolder trims the start folder and picks between the two; ShowShellDialog
 * passes the start folder to the dialog's callback, which selects it once the dialog is
 * initialized.
 */
#include "common/folder_dialog.h"

#include <shlobj.h>

#include <exception>

#include "base/com_scope.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/path_text.h"

namespace {

FolderDialogFunction& Replacement() {
  // Built on first use, so it is ready even if called while other static objects are being
  // initialized.
  static FolderDialogFunction function;
  return function;
}

// Selects the start folder (the callback data) once the dialog is ready.
int CALLBACK SelectStartFolder(HWND dialog, UINT message, LPARAM, LPARAM data) {
  // TRUE tells the dialog that the data is a path string, not an item list.
  if (message == BFFM_INITIALIZED) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

// The start folder in a block of the process's local heap, released with the object.
class StartFolderBlock {
 public:
  explicit StartFolderBlock(const std::wstring& folder)
      : block_(LocalAlloc(LPTR, (folder.size() + 1) * sizeof(wchar_t))) {
    if (block_.valid()) folder.copy(static_cast<wchar_t*>(block_.get()), folder.size());
  }
  LPARAM data() const { return reinterpret_cast<LPARAM>(block_.get()); }

 private:
  UniqueLocalMemory block_;
};

std::string ShowShellDialog(HWND owner, const std::string& title, const std::string& startFolder) {
  const std::wstring wideTitle = Widen(title);
  BROWSEINFOW info = {};
  info.hwndOwner = owner;
  info.lpszTitle = wideTitle.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;

  StartFolderBlock block(Widen(startFolder));
  // If the block could not be allocated, the dialog still opens, without a start folder.
  if (!startFolder.empty() && block.data()) {
    info.lpfn = SelectStartFolder;
    info.lParam = block.data();
  }

  ComScope com;
  std::string folder;
  if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info)) {
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(item, path)) folder = Narrow(path);
    // The item list belongs to the caller and is freed whether or not it had a path.
    CoTaskMemFree(item);
  }
  return folder;
}

}  // namespace

std::string BrowseForFolder(HWND owner, const std::string& title, const std::string& startFolder) {
  const std::string start = RemoveTrailingBackslash(startFolder);
  // Called outside the try block, so an exception from the replacement reaches the caller.
  if (Replacement()) return Replacement()(owner, title, start);
  try {
    return ShowShellDialog(owner, title, start);
  } catch (const std::exception&) {
    return {};
  }
}

void SetFolderDialogFunction(FolderDialogFunction function) { Replacement() = std::move(function); }
