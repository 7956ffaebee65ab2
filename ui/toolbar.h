// A toolbar of keyed buttons, as the windows' designs describe them: captions under pictures
// from the system's standard toolbar images, tooltips, separators and a button with a drop-down
// menu of keyed entries. Each button and menu entry has a command id: a click reaches the
// parent as WM_COMMAND with that id (a menu entry's too, once chosen).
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

struct ToolbarButtonDesign {
  int command = 0;  // 0 for a separator
  std::string key;  // may be empty for a separator
  ButtonKind kind = ButtonKind::Button;
  std::string caption;
  std::string tooltip;  // empty: none
  StandardPicture picture;
};

struct MenuEntryDesign {
  int command = 0;
  std::string key;
  std::string text;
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

  // The key of a button's or menu entry's command (letter case kept as designed); empty for none.
  std::string KeyOf(int command) const;
  int CommandOf(const std::string& key) const;  // 0 for none
  void EnableButton(const std::string& key, bool enabled);
  bool IsButtonEnabled(const std::string& key) const;
  // The texts of a button's drop-down menu, in order.
  std::vector<std::string> MenuTexts(const std::string& buttonKey) const;

  // Stretches the toolbar over the parent's width; call it when the parent is resized.
  void FitToParent();
  // The parent's WM_NOTIFY for this toolbar: gives tooltips and opens the drop-down menu.
  // True (with `result`) when the notification was the toolbar's.
  bool HandleNotify(const NMHDR& notice, LRESULT& result);

 private:
  struct Menu {
    std::string buttonKey;
    HMENU handle = nullptr;
    std::vector<MenuEntryDesign> entries;
  };

  HWND handle_ = nullptr;
  int height_;
  std::vector<ToolbarButtonDesign> buttons_;
  std::vector<std::wstring> tooltips_;  // alive while the toolbar shows them
  std::vector<Menu> menus_;
};

}  // namespace ui
