/*
 * Creates the standard child controls of a window and reads or changes them by calls and messages
 * to their handles. Sizes come in as twips and text as narrow strings; both are converted here,
 * and text read back is narrowed again. Nothing is remembered between calls, so the window itself
 * is the one source of each answer. The list functions turn the negative error results of a combo
 * box into -1, 0 or empty text.
 */
#include "ui/controls.h"

#include <vector>

#include "base/system_error.h"
#include "base/text.h"
#include "ui/twips.h"

namespace ui {
namespace {

// Room below a drop-down list's field for its opened list, about eight entries.
constexpr int kOpenedListPixels = 8 * 16;

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD exStyle;
};

ControlClass ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label: return {L"STATIC", SS_CENTER | WS_BORDER, 0};
    // Without ES_AUTOHSCROLL the field would take no more text than fits its width.
    case ControlKind::TextBox: return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::LockedTextBox: return {L"EDIT", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::DropDownList: return {L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
    case ControlKind::Button: return {L"BUTTON", BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP, 0};
  }
  // Reached only by a value outside the enumerators, which gets a plain static control.
  return {L"STATIC", 0, 0};
}

// For a closed drop-down list this is the field with its frame, without the room kept for the
// opened list.
int OuterHeight(HWND control) {
  RECT area;
  GetWindowRect(control, &area);
  return area.bottom - area.top;
}

// A closed drop-down list takes the height of its field, which follows the font; this sets the
// field so that the closed list measures `height` pixels. The list's outer height grows with
// the field height set, by an amount of its own: one trial measures it.
void SetClosedHeight(HWND list, int height) {
  // Index -1 addresses the field; 0 would address the entries of the list.
  const LRESULT field = SendMessageW(list, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (field == CB_ERR) return;
  SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  // With a field of 16 that measures 24 outside, the frame adds 8; for a height of 21 this gives
  // 16 + 21 - 24 = 13, and 13 + 8 is 21.
  const int wanted = static_cast<int>(field) + height - OuterHeight(list);
  // A height no larger than the frame leaves no field to set, so the trial height stays.
  if (wanted > 0) SendMessageW(list, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), wanted);
}

}  // namespace

HWND CreateControl(HWND parent, const ControlDesign& design, HFONT font, bool hidden) {
  const ControlClass kind = ClassOf(design.kind);
  const int height = TwipsToPixelsY(design.height);
  const bool list = design.kind == ControlKind::DropDownList;
  HWND control = CreateWindowExW(kind.exStyle, kind.name, Widen(design.text).c_str(),
                                 WS_CHILD | (hidden ? 0 : WS_VISIBLE) | kind.style, TwipsToPixelsX(design.left),
                                 TwipsToPixelsY(design.top), TwipsToPixelsX(design.width),
                                 list ? height + kOpenedListPixels : height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.id)), GetModuleHandleW(nullptr),
                                 nullptr);
  if (!control) throw SystemError(GetLastError());
  // The font goes in before SetClosedHeight, which starts from the field height that the font
  // gives.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (list) SetClosedHeight(control, height);
  return control;
}

std::string ControlText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  if (length <= 0) return {};
  std::vector<wchar_t> text(length + 1);
  // The length asked for first may exceed the real one, so only the characters reported as copied
  // are used.
  const int copied = GetWindowTextW(control, text.data(), length + 1);
  return Narrow(std::wstring_view(text.data(), copied));
}

void SetControlText(HWND control, const std::string& text) { SetWindowTextW(control, Widen(text).c_str()); }

void ShowControl(HWND control, bool visible) { ShowWindow(control, visible ? SW_SHOW : SW_HIDE); }

void EnableControl(HWND control, bool enabled) { EnableWindow(control, enabled); }

// IsWindowVisible would also answer no while a parent is hidden, for example before the form is
// first shown.
bool IsControlShown(HWND control) { return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0; }

bool IsControlEnabled(HWND control) { return IsWindowEnabled(control) != FALSE; }

int AddListEntry(HWND list, const std::string& text, LPARAM data) {
  const LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(text).c_str()));
  // CB_ERR and CB_ERRSPACE are both negative, and neither may be used as an index for the data.
  if (index < 0) return -1;
  SendMessageW(list, CB_SETITEMDATA, index, data);
  return static_cast<int>(index);
}

int ListIndex(HWND list) {
  const LRESULT index = SendMessageW(list, CB_GETCURSEL, 0, 0);
  return index < 0 ? -1 : static_cast<int>(index);
}

void SetListIndex(HWND list, int index) { SendMessageW(list, CB_SETCURSEL, index, 0); }

int ListCount(HWND list) {
  const LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
  return count < 0 ? 0 : static_cast<int>(count);
}

std::string ListEntryText(HWND list, int index) {
  const LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, index, 0);
  if (length < 0) return {};
  // The length reported leaves out the terminating null, which CB_GETLBTEXT writes as well.
  std::vector<wchar_t> text(length + 1);
  const LRESULT copied = SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  if (copied < 0) return {};
  return Narrow(std::wstring_view(text.data(), copied));
}

LPARAM ListEntryData(HWND list, int index) {
  const LRESULT data = SendMessageW(list, CB_GETITEMDATA, index, 0);
  // Compared with CB_ERR itself and not with zero, since an entry's data may be another negative
  // number.
  return data == CB_ERR ? 0 : data;
}

}  // namespace ui
