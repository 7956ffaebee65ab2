#include "common/folder_dialog.h"

#include <commctrl.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace {

// Holds the arguments of the latest call; each call overwrites them, while count adds up.
struct DialogCall {
  HWND owner = nullptr;
  std::string title, startFolder;
  int count = 0;
};

class ScriptedFolderDialog {
 public:
  explicit ScriptedFolderDialog(std::string answer) {
    // The answer is captured by copy because the parameter ends with the constructor. The captured
    // this means the object must outlive the installed function.
    SetFolderDialogFunction([this, answer](HWND owner, const std::string& title, const std::string& start) {
      call.owner = owner;
      call.title = title;
      call.startFolder = start;
      ++call.count;
      return answer;
    });
  }
  // Without this, later tests would not reach the shell's dialog, and the installed function would
  // write into a destroyed object.
  ~ScriptedFolderDialog() { SetFolderDialogFunction(nullptr); }
  DialogCall call;
};

TEST(BrowseForFolder, PassesTheStartFolderWithoutItsTrailingBackslash) {
  ScriptedFolderDialog dialog("D:\\Datos");
  // An arbitrary value, not a real window: it is only stored and compared.
  HWND owner = reinterpret_cast<HWND>(0x1234);
  EXPECT_EQ(BrowseForFolder(owner, "Selecciona la carpeta donde se encuentran las empresas.", "C:\\Empresas\\"),
            "D:\\Datos");
  EXPECT_EQ(dialog.call.owner, owner);
  EXPECT_EQ(dialog.call.title, "Selecciona la carpeta donde se encuentran las empresas.");
  EXPECT_EQ(dialog.call.startFolder, "C:\\Empresas");

  BrowseForFolder(owner, "t", "C:\\");
  // A drive root gets no exception: "C:\" loses its backslash too.
  EXPECT_EQ(dialog.call.startFolder, "C:");
  BrowseForFolder(owner, "t", "");
  EXPECT_EQ(dialog.call.startFolder, "");
  EXPECT_EQ(dialog.call.count, 3);
}

TEST(BrowseForFolder, CancelGivesEmptyText) {
  ScriptedFolderDialog dialog("");
  EXPECT_EQ(BrowseForFolder(nullptr, "Selecciona de instalación del programa.", ""), "");
}

// Drives the shell's own dialog from a second thread: waits for it and, for OK, until its tree
// shows the folder `selected` selected; then presses the button.
class DialogDriver {
 public:
  // Must be created on the thread that will open the dialog, and before the blocking call, as the
  // search starts at once.
  explicit DialogDriver(int button, std::wstring selected = {})
      : selected_(std::move(selected)), thread_([this, button] { Run(button); }) {}
  ~DialogDriver() { thread_.join(); }
  bool found() const { return found_; }

 private:
  // Far beyond the dialog's start on a loaded machine.
  static constexpr ULONGLONG kGuardMilliseconds = 120000;

  void Run(int button) {
    const ULONGLONG began = GetTickCount64();
    while (!dialog_ && GetTickCount64() - began < kGuardMilliseconds) {
      Sleep(50);
      // Looks only at windows of the thread that built the driver, so dialogs of other programs
      // are not taken.
      EnumThreadWindows(mainThread_, FindDialog, reinterpret_cast<LPARAM>(this));
    }
    if (!dialog_) return;
    found_ = true;
    // Shares its time limit with the search above. When it runs out the button is pressed anyway,
    // so the test fails on the answer instead of hanging.
    while (!selected_.empty() && SelectedFolder() != selected_ && GetTickCount64() - began < kGuardMilliseconds)
      Sleep(50);
    PostMessageW(dialog_, WM_COMMAND, button, 0);
  }
  // The text of the item selected in the dialog's folder tree.
  std::wstring SelectedFolder() const {
    HWND tree = FindWindowExW(dialog_, nullptr, WC_TREEVIEWW, nullptr);
    HTREEITEM item = tree ? TreeView_GetSelection(tree) : nullptr;
    wchar_t text[MAX_PATH] = {};
    TVITEMW query = {};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    // The dialog belongs to this process, so the tree can write straight into this buffer from its
    // own thread.
    query.pszText = text;
    query.cchTextMax = MAX_PATH;
    // Without a tree or a selection the text is empty, which never equals the folder waited for,
    // so Run keeps polling.
    return item && TreeView_GetItem(tree, &query) ? text : L"";
  }
  // Returning TRUE goes on to the next window and FALSE ends the enumeration. A dialog not yet
  // visible is passed over and found on a later round.
  static BOOL CALLBACK FindDialog(HWND window, LPARAM self) {
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
    reinterpret_cast<DialogDriver*>(self)->dialog_ = window;
    return FALSE;
  }

  const std::wstring selected_;
  // Initialised during construction, so it is the id of the creating thread, not of the one
  // running Run.
  DWORD mainThread_ = GetCurrentThreadId();
  std::atomic<HWND> dialog_{nullptr};
  std::atomic<bool> found_{false};
  // Declared last because members are initialised in this order: the thread uses all the others as
  // soon as it starts.
  std::thread thread_;
};

// Wine's first folder dialog in a display may ignore the start folder, so the cancel comes first.
TEST(BrowseForFolder, CancellingTheShellDialogGivesEmptyText) {
  DialogDriver driver(IDCANCEL);
  EXPECT_EQ(BrowseForFolder(nullptr, "Selecciona de instalación del programa.", "C:\\windows\\"), "");
}

TEST(BrowseForFolder, ShellDialogOpensOnTheStartFolder) {
  const std::string start = "C:\\Empresas\\";
  MakeFolder(start);
  std::string chosen;
  {
    // The block's end joins the driver's thread, so it has finished before the folder is removed.
    DialogDriver driver(IDOK, L"Empresas");
    chosen = BrowseForFolder(nullptr, "Selecciona la carpeta donde se encuentran las empresas.", start);
    EXPECT_TRUE(driver.found());
  }
  RemoveTree(start);
  EXPECT_EQ(chosen, "C:\\Empresas");
}

}  // namespace
