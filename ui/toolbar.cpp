/*
 * Builds a common-controls toolbar from a list of designs and ties its command ids to keys,
 * tooltips, shortcuts and drop-down menus. The constructor adds the buttons in the order of the
 * designs, so a toolbar index is also an index into buttons_ and tooltips_; keyboard movement and
 * tooltip lookup rely on that. Keys arrive through a window subclass, while tooltips and menus
 * need the parent to pass its WM_NOTIFY to HandleNotify. Even a menu opened from the keyboard
 * takes that road, through OpenMenu. When the window is destroyed first, handle_ becomes null and
 * the methods that test it do nothing.
 */
#include "ui/toolbar.h"

#include <algorithm>

#include "base/system_error.h"
#include "base/text.h"
#include "ui/twips.h"

namespace ui {
namespace {

// The count before a set is loaded is the index its first picture will get; a toolbar without an
// image list yet counts as 0.
int ImageCount(HWND toolbar) {
  auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(toolbar, TB_GETIMAGELIST, 0, 0));
  return list ? ImageList_GetImageCount(list) : 0;
}

void CopyText(const std::wstring& text, wchar_t* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  // Cuts the text to capacity - 1 characters and ends it with a null.
  lstrcpynW(buffer, text.c_str(), capacity);
}

// What a button's tooltip says: its own text, or its caption, followed by its shortcut.
std::string TooltipOf(const ToolbarButtonDesign& design) {
  if (design.shortcut.text.empty()) return design.tooltip;
  // With the caption "Save", no tooltip and the shortcut "Ctrl+G" this gives "Save (Ctrl+G)".
  return (design.tooltip.empty() ? design.caption : design.tooltip) + " (" + design.shortcut.text + ")";
}

// The standard pictures are drawn 16 pixels wide, or 24 in their larger set.
constexpr int kSmallPicture = 16, kLargePicture = 24;

}  // namespace

Toolbar::Toolbar(HWND parent, int id, int height, const std::vector<ToolbarButtonDesign>& buttons, HFONT font)
    : height_(height), buttons_(buttons) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  // Placed by FitToParent rather than by the toolbar itself, so that it keeps the designed height.
  handle_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE |
                                CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                            0, 0, 0, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
  if (!handle_) throw SystemError(GetLastError());
  // The toolbar must know the structure's size before any button is added.
  SendMessageW(handle_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The arrow of a drop-down button opens its menu; the button itself is a plain command.
  SendMessageW(handle_, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);

  // Each set of standard pictures is appended to the toolbar's image list; remember where. The
  // set nearer the pictures' size at the screen's resolution.
  const bool large = ScaledPixels(kSmallPicture) >= (kSmallPicture + kLargePicture) / 2;
  // In the order of StandardImages, whose value indexes offsets below. The large sets start where
  // 16 pixels scale to (16 + 24) / 2 = 20, which is 120 dots per inch.
  const int bitmaps[] = {large ? IDB_STD_LARGE_COLOR : IDB_STD_SMALL_COLOR,
                         large ? IDB_VIEW_LARGE_COLOR : IDB_VIEW_SMALL_COLOR,
                         large ? IDB_HIST_LARGE_COLOR : IDB_HIST_SMALL_COLOR};
  const int size = large ? kLargePicture : kSmallPicture;
  SendMessageW(handle_, TB_SETBITMAPSIZE, 0, MAKELPARAM(size, size));
  int offsets[3] = {};
  for (int set = 0; set < 3; ++set) {
    // Read before loading: if the first set brought 15 pictures, the second would start at 15.
    offsets[set] = ImageCount(handle_);
    SendMessageW(handle_, TB_LOADIMAGES, bitmaps[set], reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  }

  std::vector<std::wstring> captions;
  // The buttons hold pointers into these strings until they are added. Growing the vector would
  // move the strings, and a short one keeps its characters inside itself, so its pointer would
  // dangle.
  captions.reserve(buttons_.size());
  std::vector<TBBUTTON> added;
  for (const ToolbarButtonDesign& design : buttons_) {
    // Separators get an entry too, so that tooltips_[i] stays the text of buttons_[i].
    tooltips_.push_back(Widen(TooltipOf(design)));
    captions.push_back(Widen(design.caption));
    TBBUTTON button = {};
    button.idCommand = design.command;
    if (design.kind == ButtonKind::Separator) {
      button.fsStyle = BTNS_SEP;
    } else {
      // The design counts within its own set: picture 2 of a set that starts at 15 is image 17 of
      // the list.
      button.iBitmap = offsets[static_cast<int>(design.picture.images)] + design.picture.index;
      button.fsState = TBSTATE_ENABLED;
      button.fsStyle = BTNS_BUTTON | (design.kind == ButtonKind::DropDown ? BTNS_DROPDOWN : 0);
      button.iString = reinterpret_cast<INT_PTR>(captions.back().c_str());  // copied by the toolbar
    }
    added.push_back(button);
  }
  SendMessageW(handle_, TB_ADDBUTTONSW, added.size(), reinterpret_cast<LPARAM>(added.data()));
  // The subclass keeps this address, so the object must stay where it is until the subclass is
  // removed, by the destructor or by WM_NCDESTROY.
  SetWindowSubclass(handle_, &Toolbar::KeyboardProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
  MakeAccelerators();
  FitToParent();
}

Toolbar::~Toolbar() {
  if (handle_) RemoveWindowSubclass(handle_, &Toolbar::KeyboardProcedure, 0);
  // The popup menus are attached to no window, so nothing else would free them.
  for (Menu& menu : menus_) DestroyMenu(menu.handle);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
}

// Adds a menu and leaves earlier ones in place, so call it once for each button key.
void Toolbar::SetMenu(const std::string& buttonKey, const std::vector<MenuEntryDesign>& entries) {
  Menu menu{buttonKey, CreatePopupMenu(), entries};
  for (const MenuEntryDesign& entry : entries) {
    // A menu shows an entry's shortcut in a column of its own, after a tab.
    const std::string text = entry.shortcut.text.empty() ? entry.text : entry.text + "\t" + entry.shortcut.text;
    AppendMenuW(menu.handle, MF_STRING, entry.command, Widen(text).c_str());
  }
  // Menu has no destructor, so the handle is not freed by the move; ~Toolbar destroys it.
  menus_.push_back(std::move(menu));
  MakeAccelerators();
}

// An accelerator table cannot be extended, so the whole of it is built again from the buttons and
// menus. The old handle is dead afterwards: the message loop must ask for Accelerators() again
// rather than keep a copy.
void Toolbar::MakeAccelerators() {
  std::vector<ACCEL> keys;
  auto add = [&](const Shortcut& shortcut, int command) {
    if (shortcut.key != 0 && command != 0)
      keys.push_back({static_cast<BYTE>(FVIRTKEY | shortcut.modifiers), shortcut.key, static_cast<WORD>(command)});
  };
  for (const ToolbarButtonDesign& button : buttons_) add(button.shortcut, button.command);
  for (const Menu& menu : menus_)
    for (const MenuEntryDesign& entry : menu.entries) add(entry.shortcut, entry.command);
  if (accelerators_) DestroyAcceleratorTable(accelerators_);
  // The system makes no table of zero entries, so having no shortcuts is a null handle.
  accelerators_ = keys.empty() ? nullptr : CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

std::string Toolbar::KeyOf(int command) const {
  // Separators carry command 0, which would otherwise match the first of them.
  if (command == 0) return {};
  for (const ToolbarButtonDesign& button : buttons_)
    if (button.command == command) return button.key;
  for (const Menu& menu : menus_)
    for (const MenuEntryDesign& entry : menu.entries)
      if (entry.command == command) return entry.key;
  return {};
}

int Toolbar::CommandOf(const std::string& key) const {
  // A separator's key may be empty, so an empty key must not match a button.
  for (const ToolbarButtonDesign& button : buttons_)
    if (!key.empty() && EqualsIgnoringCase(button.key, key)) return button.command;
  for (const Menu& menu : menus_)
    for (const MenuEntryDesign& entry : menu.entries)
      if (EqualsIgnoringCase(entry.key, key)) return entry.command;
  return 0;
}

void Toolbar::EnableButton(const std::string& key, bool enabled) {
  // A key that names nothing gives command 0 and is ignored.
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
      // The text comes back as SetMenu wrote it, shortcut included: "Open\tCtrl+G". Anything past
      // 255 characters is cut.
      GetMenuStringW(menu.handle, i, text, 256, MF_BYPOSITION);
      texts.push_back(Narrow(text));
    }
  }
  return texts;
}

void Toolbar::FitToParent() {
  RECT area;
  if (!handle_ || !GetClientRect(GetParent(handle_), &area)) return;
  // Starts again from the designed height at the new width, so that the buttons wrap to that width
  // before they are measured and the toolbar can also shrink. With a height of 40 and a second row
  // ending at 76 it becomes 76; once widened to a single row it returns to 40.
  MoveWindow(handle_, 0, 0, area.right, height_, TRUE);
  // The buttons wrap to the parent's width: as high as the last row's bottom.
  SendMessageW(handle_, TB_AUTOSIZE, 0, 0);
  int bottom = height_;
  const int count = static_cast<int>(SendMessageW(handle_, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT button = {};
    if (SendMessageW(handle_, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&button))) bottom = std::max<int>(bottom, button.bottom);
  }
  MoveWindow(handle_, 0, 0, area.right, bottom, TRUE);
}

int Toolbar::Height() const {
  RECT area = {};
  if (handle_) GetWindowRect(handle_, &area);
  return area.bottom - area.top;
}

// Tries each button at most once and `index` itself last, so a lone enabled button is its own
// neighbour. With no buttons the loop does not run and nothing is divided by zero.
int Toolbar::NextEnabled(int index, int step) const {
  const int count = static_cast<int>(buttons_.size());
  for (int tried = 0; tried < count; ++tried) {
    // A remainder keeps the sign of its dividend, hence the added count: from 0 with step -1 among
    // 5 buttons, (-1 % 5 + 5) % 5 = 4.
    index = ((index + step) % count + count) % count;
    const ToolbarButtonDesign& button = buttons_[index];
    if (button.kind != ButtonKind::Separator && SendMessageW(handle_, TB_ISBUTTONENABLED, button.command, 0))
      return index;
  }
  return -1;
}

// Keys the toolbar claims from the dialog keyboard handling, which would otherwise turn Enter and
// Escape into the dialog's default and cancel commands. Tab is left out, so it still moves the
// focus on.
bool Toolbar::TakesKey(WPARAM key) {
  return key == VK_RETURN || key == VK_SPACE || key == VK_ESCAPE || key == VK_DOWN || key == VK_F4;
}

// The toolbar's hot item serves as the keyboard's cursor. Movement keys only choose the next one,
// set at the end; the others act and return at once.
bool Toolbar::OnKey(WPARAM key) {
  const int count = static_cast<int>(buttons_.size());
  int hot = static_cast<int>(SendMessageW(handle_, TB_GETHOTITEM, 0, 0));
  // Keeps the index within buttons_, which is read with it below.
  if (hot >= count) hot = -1;
  const bool dropDown = hot >= 0 && buttons_[hot].kind == ButtonKind::DropDown;
  int next = hot;
  switch (key) {
    case VK_LEFT:
    case VK_UP: next = NextEnabled(hot < 0 ? 0 : hot, -1); break;
    case VK_RIGHT: next = NextEnabled(hot < 0 ? count - 1 : hot, 1); break;
    // Starting from the last button and stepping forward makes index 0 the first one tried: (4 +
    // 1) % 5 = 0. End mirrors this, and so do the arrows when no button is hot.
    case VK_HOME: next = NextEnabled(count - 1, 1); break;
    case VK_END: next = NextEnabled(0, -1); break;
    case VK_DOWN:
    case VK_F4:
      if (dropDown) {
        OpenMenu(buttons_[hot].command);
        return true;
      }
      // On a button without a menu F4 does nothing, while Down moves on like Right.
      if (key == VK_F4) return true;
      next = NextEnabled(hot < 0 ? count - 1 : hot, 1);
      break;
    case VK_RETURN:
    case VK_SPACE:
      if (hot >= 0 && SendMessageW(handle_, TB_ISBUTTONENABLED, buttons_[hot].command, 0)) {
        // The same message as a click gives, so the parent needs no separate case for the
        // keyboard.
        SendMessageW(GetParent(handle_), WM_COMMAND, MAKEWPARAM(buttons_[hot].command, BN_CLICKED),
                     reinterpret_cast<LPARAM>(handle_));
      }
      return true;
    case VK_ESCAPE: {
      const HWND parent = GetParent(handle_);
      HWND back = focusCameFrom_;
      // The remembered window may since have been destroyed, hidden or disabled, or may lie
      // outside this parent; the next tab stop then takes the focus.
      if (!back || !IsWindow(back) || !IsChild(parent, back) || !IsWindowVisible(back) || !IsWindowEnabled(back))
        back = GetNextDlgTabItem(parent, handle_, FALSE);
      if (back && back != handle_) SetFocus(back);
      return true;
    }
    default: return false;
  }
  // With no enabled button the hot item stays as it was.
  if (next >= 0) SendMessageW(handle_, TB_SETHOTITEM, next, 0);
  return true;
}

void Toolbar::OpenMenu(int command) {
  // As a click on the arrow does: the parent's notification, which opens the menu (HandleNotify).
  NMTOOLBARW opened = {};
  // HandleNotify tells the toolbar's notifications by hwndFrom and code, so both must be as the
  // control would send them.
  opened.hdr = {handle_, static_cast<UINT_PTR>(GetDlgCtrlID(handle_)), static_cast<UINT>(TBN_DROPDOWN)};
  opened.iItem = command;
  SendMessageW(handle_, TB_GETRECT, command, reinterpret_cast<LPARAM>(&opened.rcButton));
  SendMessageW(GetParent(handle_), WM_NOTIFY, opened.hdr.idFrom, reinterpret_cast<LPARAM>(&opened));
}

LRESULT CALLBACK Toolbar::KeyboardProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data) {
  auto* self = reinterpret_cast<Toolbar*>(data);
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTARROWS;
      // Null when the dialog code is asked for in general and not for one key.
      const auto* pressed = reinterpret_cast<const MSG*>(lParam);
      if (pressed && pressed->message == WM_KEYDOWN && TakesKey(pressed->wParam)) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETFOCUS:
      // The window losing the focus, which may be null; Escape tests it before going back.
      self->focusCameFrom_ = reinterpret_cast<HWND>(wParam);
      // A button already hot, under the mouse for instance, is kept.
      if (SendMessageW(window, TB_GETHOTITEM, 0, 0) < 0) {
        const int first = self->NextEnabled(static_cast<int>(self->buttons_.size()) - 1, 1);
        if (first >= 0) SendMessageW(window, TB_SETHOTITEM, first, 0);
      }
      break;
    case WM_KILLFOCUS:
      SendMessageW(window, TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
      break;
    case WM_KEYDOWN:
      // A key dealt with here must not also reach the toolbar's own key handling.
      if (self->OnKey(wParam)) return 0;
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, &Toolbar::KeyboardProcedure, 0);
      self->handle_ = nullptr;
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

bool Toolbar::HandleNotify(const NMHDR& notice, LRESULT& result) {
  if (!handle_) return false;
  auto tooltipOf = [&](UINT_PTR command) -> const std::wstring* {
    // The pointer stays good because tooltips_ does not change after the constructor.
    for (size_t i = 0; i < buttons_.size(); ++i)
      if (buttons_[i].command != 0 && static_cast<UINT_PTR>(buttons_[i].command) == command) return &tooltips_[i];
    return nullptr;
  };
  const HWND tips = reinterpret_cast<HWND>(SendMessageW(handle_, TB_GETTOOLTIPS, 0, 0));
  // These requests come from the tooltip control and not from the toolbar, so they are tested
  // before the check of the sender below. The answer is written into the notice itself, hence the
  // cast.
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
    // Here the text is copied into the sender's buffer, where the request above takes a pointer.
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
      // Menus are placed in screen coordinates; the rectangle is converted as its two corner
      // points.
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
