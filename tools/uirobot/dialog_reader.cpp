/*
 * Turns a dialog's child windows into a DialogRecord and posts button presses back to the dialog.
 * ReadDialog walks the direct children once, and texts are fetched through WindowText, whose time
 * limits keep a hung program from blocking the reader. HasButton and DismissButton look only at
 * the record, so they answer for the dialog as it was when read.
 */
#include "tools/uirobot/dialog_reader.h"

#include "base/text.h"
#include "tools/uirobot/icon_kind.h"
#include "tools/uirobot/watched_process.h"

namespace uirobot {

namespace {

constexpr int kMessageBoxTextId = 0xFFFF;
constexpr UINT kReplyMilliseconds = 2000;

std::vector<HWND> VisibleChildren(HWND dialog) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) children.push_back(child);
  }
  return children;
}

bool IsPushButton(HWND window) {
  // The type bits mean something else in other window classes, hence the class check as well.
  LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  return HasClass(window, L"Button") && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

bool IsLabel(HWND window) {
  LONG type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
  return HasClass(window, L"Static") && type != SS_ICON && type != SS_BITMAP;
}

}  // namespace

std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kReplyMilliseconds, &length)) return {};
  // The extra character holds the terminating null that WM_GETTEXT writes; the count it returns
  // leaves that null out.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                           kReplyMilliseconds, &copied)) {
    return {};
  }
  text.resize(copied);
  return Narrow(text);
}

DialogRecord ReadDialog(HWND dialog) {
  DialogRecord record;
  record.title = WindowText(dialog);
  HWND messageText = GetDlgItem(dialog, kMessageBoxTextId);
  std::vector<std::string> labels;
  for (HWND child : VisibleChildren(dialog)) {
    if (IsPushButton(child)) record.buttons.emplace_back(GetDlgCtrlID(child), WindowText(child));
    if (messageText == nullptr && IsLabel(child)) labels.push_back(WindowText(child));
  }
  if (messageText != nullptr) {
    record.text = WindowText(messageText);
  } else {
    for (const std::string& label : labels) record.text += (record.text.empty() ? "" : "\n") + label;
  }
  record.icon = IconKindOf(dialog);
  return record;
}

bool HasButton(const DialogRecord& dialog, int id) {
  for (const Button& button : dialog.buttons) {
    if (button.first == id) return true;
  }
  return false;
}

int DismissButton(const DialogRecord& dialog) {
  for (int id : {IDCANCEL, IDNO, IDOK}) {
    if (HasButton(dialog, id)) return id;
  }
  // A Yes/No box has no Cancel and gives IDNO; a dialog without push buttons still gives IDCANCEL.
  return dialog.buttons.empty() ? IDCANCEL : dialog.buttons.front().first;
}

void PressButton(HWND dialog, int id) {
  // Posted, not sent, so the caller does not wait while the button's handler runs, even if that
  // opens another dialog.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace uirobot
