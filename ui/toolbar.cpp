#include "ui/toolbar.h"

#include "base/system_error.h"
#include "base/text.h"

namespace ui {
namespace {

int ImageCount(HWND toolbar) {
  auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
  return list ? ImageList_GetImageCount(list) : 0;
}

void CopyText(const std::wstring& text, wchar_t* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  lstrcpynW(buffer, text.c_str(), capacity);
}

}  // namespace

Toolbar::Toolbar(HWND parent, int id, int height, const std::vector<ToolbarButtonDesign>& buttons, HFONT font)
    : height_(height), buttons_(buttons) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  // Placed by FitToParent rather than by the toolbar itself, so that it keeps the designed height.
  handle_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                            WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE |
                                CCS_NOPARENTALIGN | CCS_NODIVIDER,
                            0, 0, 0, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
  if (!handle_) throw SystemError(GetLastError());
  SendMessageW(handle_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The arrow of a drop-down button opens its menu; the button itself is a plain command.
  SendMessageW(handle_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);

  // Each set of standard pictures is appended to the toolbar's image list; remember where.
  const WPARAM bitmaps[] = {IDB_STD_SMALL_COLOR, IDB_VIEW_SMALL_COLOR, IDB_HIST_SMALL_COLOR};
  int offsets[3] = {};
  for (int set = 0; set < 3; ++set) {
    offsets[set] = ImageCount(handle_);
    SendMessageW(handle_, TB_LOADIMAGES, bitmaps[set], reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  }

  std::vector<std::wstring> captions;
  captions.reserve(buttons_.size());
  std::vector<TBBUTTON> added;
  for (const ToolbarButtonDesign& design : buttons_) {
    tooltips_.push_back(Widen(design.tooltip));
    captions.push_back(Widen(design.caption));
    TBBUTTON button = {};
    button.idCommand = design.command;
    if (design.kind == ButtonKind::Separator) {
      button.fsStyle = BTNS_SEP;
    } else {
      button.iBitmap = offsets[static_cast<int>(design.picture.images)] + design.picture.index;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON | (design.kind == ButtonKind::DropDown ? BTNS_DROPDOWN : 0);
      button.iString = reinterpret_cast<INT_PTR>(captions.back().c_str());  // copied by the toolbar
    }
    added.push_back(button);
  }
  SendMessageW(handle_, TB_ADDBUTTONSW, added.size(), reinterpret_cast<LPARAM>(added.data()));
  FitToParent();
}

Toolbar::~Toolbar() {
  for (Menu& menu : menus_) DestroyMenu(menu.handle);
}

void Toolbar::SetMenu(const std::string& buttonKey, const std::vector<MenuEntryDesign>& entries) {
  Menu menu{buttonKey, CreatePopupMenu(), entries};
  for (const MenuEntryDesign& entry : entries)
    AppendMenuW(menu.handle, MF_STRING, entry.command, Widen(entry.text).c_str());
  menus_.push_back(std::move(menu));
}

std::string Toolbar::KeyOf(int command) const {
  if (command == 0) return {};
  for (const ToolbarButtonDesign& button : buttons_)
    if (button.command == command) return button.key;
  for (const Menu& menu : menus_)
    for (const MenuEntryDesign& entry : menu.entries)
      if (entry.command == command) return entry.key;
  return {};
}

int Toolbar::CommandOf(const std::string& key) const {
  for (const ToolbarButtonDesign& button : buttons_)
    if (!key.empty() && EqualsIgnoringCase(button.key, key)) return button.command;
  for (const Menu& menu : menus_)
    for (const MenuEntryDesign& entry : menu.entries)
      if (EqualsIgnoringCase(entry.key, key)) return entry.command;
  return 0;
}

void Toolbar::EnableButton(const std::string& key, bool enabled) {
  if (handle_ && CommandOf(key)) SendMessageW(handle_, TB_ENABLEBUTTON, CommandOf(key), MAKELPARAM(enabled, 0));
}

bool Toolbar::IsButtonEnabled(const std::string& key) const {
  return handle_ && CommandOf(key) && SendMessageW(handle_, TB_ISBUTTONENABLED, CommandOf(key), 0) != 0;
}

std::vector<std::string> Toolbar::MenuTexts(const std::string& buttonKey) const {
  std::vector<std::string> texts;
  for (const Menu& menu : menus_) {
    if (!EqualsIgnoringCase(menu.buttonKey, buttonKey)) continue;
    for (int i = 0; i < GetMenuItemCount(menu.handle); ++i) {
      wchar_t text[256] = {};
      GetMenuStringW(menu.handle, i, text, 256, MF_BYPOSITION);
      texts.push_back(Narrow(text));
    }
  }
  return texts;
}

void Toolbar::FitToParent() {
  RECT area;
  if (!handle_ || !GetClientRect(GetParent(handle_), &area)) return;
  MoveWindow(handle_, 0, 0, area.right, height_, TRUE);
}

bool Toolbar::HandleNotify(const NMHDR& notice, LRESULT& result) {
  if (!handle_) return false;
  auto tooltipOf = [&](UINT_PTR command) -> const std::wstring* {
    for (size_t i = 0; i < buttons_.size(); ++i)
      if (buttons_[i].command != 0 && static_cast<UINT_PTR>(buttons_[i].command) == command) return &tooltips_[i];
    return nullptr;
  };
  const HWND tips = reinterpret_cast<HWND>(SendMessageW(handle_, TB_GETTOOLTIPS, 0, 0));
  if (notice.code == TTN_GETDISPINFOW && tips && notice.hwndFrom == tips) {
    auto& info = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(notice));
    const std::wstring* tip = tooltipOf(notice.idFrom);
    info.lpszText = const_cast<wchar_t*>(tip ? tip->c_str() : L"");
    info.hinst = nullptr;
    result = 0;
    return true;
  }
  if (notice.hwndFrom != handle_) return false;
  if (notice.code == TBN_GETINFOTIPW) {
    auto& info = const_cast<NMTBGETINFOTIPW&>(reinterpret_cast<const NMTBGETINFOTIPW&>(notice));
    if (const std::wstring* tip = tooltipOf(info.iItem)) CopyText(*tip, info.pszText, info.cchTextMax);
    result = 0;
    return true;
  }
  if (notice.code == TBN_DROPDOWN) {
    const auto& pressed = reinterpret_cast<const NMTOOLBARW&>(notice);
    const std::string key = KeyOf(pressed.iItem);
    for (const Menu& menu : menus_) {
      if (!EqualsIgnoringCase(menu.buttonKey, key)) continue;
      RECT button = {};
      SendMessageW(handle_, TB_GETRECT, pressed.iItem, reinterpret_cast<LPARAM>(&button));
      MapWindowPoints(handle_, nullptr, reinterpret_cast<POINT*>(&button), 2);
      // The chosen entry reaches the parent as WM_COMMAND with its id, once the menu is closed
      // and this notification handled: a command of its own, not one inside the opening.
      const int chosen = TrackPopupMenu(menu.handle, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                                        button.left, button.bottom, 0, GetParent(handle_), nullptr);
      if (chosen != 0) PostMessageW(GetParent(handle_), WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    }
    result = TBDDRET_DEFAULT;
    return true;
  }
  return false;
}

}  // namespace ui
