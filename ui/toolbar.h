// A toolbar of keyed buttons, as the windows' designs describe them: captions under pictures
// from the system's standard toolbar images (their larger set on a screen of 120 dots per inch
// or more), tooltips, separators and a button with a drop-down menu of keyed entries. Each
// button and menu entry has a command id: a click reaches the parent as WM_COMMAND with that id
// (a menu entry's too, once chosen). A narrow parent wraps the buttons onto more rows.
//
// The keyboard reaches every command: each button and entry may have a shortcut (an
// accelerator for the parent's message loop, named in its tooltip and beside its menu entry),
// and the toolbar is a tab stop of its parent. With the focus, the arrow keys, Home and End
// move between its enabled buttons, Enter or Space presses one, Down or F4 opens a drop-down
// button's menu and Escape gives the focus back to where it came from.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace ui {

// The common controls' own bitmaps of standard pictures (TB_LOADIMAGES).
enum class StandardImages {
  Standard,  // IDB_STD_SMALL_COLOR: STD_FILESAVE, STD_DELETE...
  View,      // IDB_VIEW_SMALL_COLOR: VIEW_SORTNAME, VIEW_PARENTFOLDER...
  History,   // IDB_HIST_SMALL_COLOR: HIST_BACK, HIST_FORWARD...
};

struct StandardPicture {
  StandardImages images = StandardImages::Standard;
  int index = 0;  // STD_*, VIEW_* or HIST_*
};

enum class ButtonKind { Button, Separator, DropDown };

// A key that gives a command wherever the focus is in the parent window.
struct Shortcut {
  WORD key = 0;        // virtual key; 0 for none
  BYTE modifiers = 0;  // FCONTROL, FSHIFT, FALT
  std::string text;    // as the keyboard names it: "Ctrl+G", "Supr"
};

struct ToolbarButtonDesign {
  int command = 0;  // 0 for a separator
  std::string key;  // may be empty for a separator
  ButtonKind kind = ButtonKind::Button;
  std::string caption;
  std::string tooltip;  // empty: none (but for a shortcut: the caption and the shortcut)
  StandardPicture picture;
  Shortcut shortcut;
};

struct MenuEntryDesign {
  int command = 0;
  std::string key;
  std::string text;
  Shortcut shortcut;
};

class Toolbar {
 public:
  // Creates the toolbar at the top of `parent`, `height` pixels high, with the buttons in order
  // and the font given. Throws AppError when the system refuses.
  Toolbar(HWND parent, int id, int height, const std::vector<ToolbarButtonDesign>& buttons, HFONT font);
  ~Toolbar();
  Toolbar(const Toolbar&) = delete;
  Toolbar& operator=(const Toolbar&) = delete;

  HWND handle() const { return handle_; }
  // The drop-down menu of a DropDown button.
  void SetMenu(const std::string& buttonKey, const std::vector<MenuEntryDesign>& entries);
  // The shortcuts of the buttons and of the menus set so far, for the parent's message loop
  // (TranslateAccelerator); owned by the toolbar, replaced by SetMenu.
  HACCEL Accelerators() const { return accelerators_; }

  // The key of a button's or menu entry's command (letter case kept as designed); empty for none.
  std::string KeyOf(int command) const;
  int CommandOf(const std::string& key) const;  // 0 for none
  void EnableButton(const std::string& key, bool enabled);
  bool IsButtonEnabled(const std::string& key) const;
  // The texts of a button's drop-down menu, in order.
  std::vector<std::string> MenuTexts(const std::string& buttonKey) const;

  // Stretches the toolbar over the parent's width, as high as its rows of buttons need (at
  // least the designed height); call it when the parent is resized.
  void FitToParent();
  // The toolbar's height in pixels, as FitToParent left it.
  int Height() const;
  // The parent's WM_NOTIFY for this toolbar: gives tooltips and opens the drop-down menu.
  // True (with `result`) when the notification was the toolbar's.
  bool HandleNotify(const NMHDR& notice, LRESULT& result);

 private:
  struct Menu {
    std::string buttonKey;
    HMENU handle = nullptr;
    std::vector<MenuEntryDesign> entries;
  };

  static LRESULT CALLBACK KeyboardProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR self);
  // What the toolbar does with a key while it has the focus; false for a key it leaves.
  bool OnKey(WPARAM key);
  static bool TakesKey(WPARAM key);
  // The next enabled button from `index` in `step` (1 or -1), round the ends; -1 for none.
  int NextEnabled(int index, int step) const;
  void OpenMenu(int command);
  void MakeAccelerators();

  HWND handle_ = nullptr;
  int height_;
  std::vector<ToolbarButtonDesign> buttons_;
  std::vector<std::wstring> tooltips_;  // alive while the toolbar shows them
  std::vector<Menu> menus_;
  HACCEL accelerators_ = nullptr;
  HWND focusCameFrom_ = nullptr;
};

}  // namespace ui
