#include "tools/uirobot/folder_dialog.h"

#include <commctrl.h>
#include <shlobj.h>

#include <vector>

#include "base/text.h"
#include "tools/uirobot/remote_memory.h"
#include "tools/uirobot/watched_process.h"

namespace uirobot {

namespace {

// Only a hung dialog takes this long to answer, even on a loaded machine: the dialog fills
// the folders it walks through before it replies.
constexpr UINT kReplyMilliseconds = 60000;
// Asks answered with the tree elsewhere before the folder counts as out of the tree's reach.
constexpr int kSelectionRequests = 3;
constexpr size_t kTextCharacters = MAX_PATH;

BOOL CALLBACK TakeFolderTree(HWND child, LPARAM result) {
  if (!HasClass(child, WC_TREEVIEWW)) return TRUE;
  *reinterpret_cast<HWND*>(result) = child;
  return FALSE;
}

HWND FolderTree(HWND dialog) {
  HWND found = nullptr;
  EnumChildWindows(dialog, TakeFolderTree, reinterpret_cast<LPARAM>(&found));
  return found;
}

// The text of a tree item, read through a TVITEMW and a text buffer in the target's memory.
std::string ItemText(HWND tree, HTREEITEM item) {
  RemoteMemory memory(tree, sizeof(TVITEMW) + kTextCharacters * sizeof(wchar_t));
  if (!memory.valid()) return {};
  TVITEMW query = {};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(memory.address()) + sizeof(TVITEMW));
  query.cchTextMax = kTextCharacters;
  if (!memory.Write(&query, sizeof query)) return {};
  DWORD_PTR ok = 0;
  if (!SendMessageTimeoutW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(memory.address()), SMTO_NORMAL,
                           kReplyMilliseconds, &ok) ||
      !ok) {
    return {};
  }
  std::wstring text(kTextCharacters, L'\0');
  if (!memory.Read(text.data(), text.size() * sizeof(wchar_t), sizeof(TVITEMW))) return {};
  text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
  return Narrow(text);
}

HTREEITEM TreeItem(HWND tree, UINT which, HTREEITEM from) {
  DWORD_PTR item = 0;
  SendMessageTimeoutW(tree, TVM_GETNEXTITEM, which, reinterpret_cast<LPARAM>(from), SMTO_NORMAL, kReplyMilliseconds,
                      &item);
  return reinterpret_cast<HTREEITEM>(item);
}

// The folders of a path, from the drive down: C:\Datos\Tsl gives C:, Datos, Tsl.
std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Whether the tree's selected item is the folder: its name, and its parent's, match the path's
// last two folders (a drive shows as a name holding "C:").
bool ShowsSelected(HWND tree, const std::vector<std::string>& folders) {
  HTREEITEM item = TreeItem(tree, TVGN_CARET, nullptr);
  for (size_t i = folders.size(); i-- > 0 && folders.size() - i <= 2;) {
    if (item == nullptr) return false;
    std::string text = ItemText(tree, item);
    bool drive = i == 0;
    bool same = drive ? Widen(ToUpper(text)).find(Widen(ToUpper(folders[0]))) != std::wstring::npos
                      : EqualsIgnoringCase(text, folders[i]);
    if (!same) return false;
    item = TreeItem(tree, TVGN_PARENT, item);
  }
  return true;
}

}  // namespace

bool IsFolderDialog(HWND dialog) { return FolderTree(dialog) != nullptr; }

FolderSelection SelectFolder(HWND dialog, const std::string& path, int& requests, std::string& error) {
  HWND tree = FolderTree(dialog);
  std::vector<std::string> folders = Components(path);
  if (tree == nullptr || folders.empty()) {
    error = "no folder tree, or no folder to choose";
    return FolderSelection::Failed;
  }
  if (TreeItem(tree, TVGN_ROOT, nullptr) == nullptr) return FolderSelection::NotYet;
  if (ShowsSelected(tree, folders)) return FolderSelection::Shown;
  if (requests == kSelectionRequests) {
    HTREEITEM selected = TreeItem(tree, TVGN_CARET, nullptr);
    std::string shown = "nothing";
    if (selected != nullptr) shown = std::string(1, '"').append(ItemText(tree, selected)).append(1, '"');
    error = "the folder tree never showed " + path + " selected; it shows " + shown;
    return FolderSelection::Failed;
  }
  std::wstring wide = Widen(path);
  RemoteMemory text(dialog, (wide.size() + 1) * sizeof(wchar_t));
  if (!text.valid() || !text.Write(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t))) {
    error = "cannot write the folder into the program's memory";
    return FolderSelection::Failed;
  }
  ++requests;
  DWORD_PTR ignored = 0;
  if (!SendMessageTimeoutW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(text.address()), SMTO_NORMAL,
                           kReplyMilliseconds, &ignored)) {
    error = "the folder dialog did not answer the selection of " + path;
    return FolderSelection::Failed;
  }
  return ShowsSelected(tree, folders) ? FolderSelection::Shown : FolderSelection::NotYet;
}

}  // namespace uirobot
