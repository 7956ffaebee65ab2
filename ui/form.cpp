#include "ui/form.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "base/app_error.h"
#include "ui/control_properties.h"
#include "ui/picture_button.h"

namespace ui {
namespace {

// The forms alive on the thread, in the order they were created.
std::vector<Form*>& Forms() {
  static std::vector<Form*> forms;
  return forms;
}

UnexpectedErrorReport& Report() {
  static UnexpectedErrorReport report;
  return report;
}

std::function<void()>& CommandFault() {
  static std::function<void()> fault;
  return fault;
}

bool IsProgramEnd(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ProgramEnd&) {
    return true;
  } catch (...) {
  }
  return false;
}

Form* FormHolding(HWND window) {
  if (!window) return nullptr;
  HWND top = GetAncestor(window, GA_ROOT);
  for (Form* form : Forms())
    if (form->handle() && form->handle() == top) return form;
  return nullptr;
}

enum class EventKind {
  Other,      // runs as it comes: painting, focus, notifications that only inform
  Command,    // a click, key or menu command of the user: one at a time
  FocusLeft,  // a control lost the focus: its validation is a command
};

// What the notifications of the standard controls mean; a control of any other class (a
// toolbar, the grid) notifies its parent only of what the user did.
struct ControlNotices {
  const wchar_t* className;
  std::initializer_list<WORD> commands;
  WORD focusLost;
};

const ControlNotices kStandardControls[] = {
    {L"Button", {BN_CLICKED, BN_DOUBLECLICKED}, BN_KILLFOCUS},
    {L"ComboBox", {CBN_SELCHANGE, CBN_DBLCLK}, CBN_KILLFOCUS},
    {L"ListBox", {LBN_SELCHANGE, LBN_DBLCLK}, LBN_KILLFOCUS},
    {L"Edit", {}, EN_KILLFOCUS},
    {L"Static", {STN_CLICKED, STN_DBLCLK}, 0},
};

EventKind KindOf(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY) {
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    for (UINT command : {UINT(TBN_DROPDOWN), UINT(NM_CLICK), UINT(NM_DBLCLK), UINT(NM_RCLICK), UINT(NM_RETURN)})
      if (code == command) return EventKind::Command;
    return EventKind::Other;
  }
  if (message != WM_COMMAND) return EventKind::Other;
  const HWND control = reinterpret_cast<HWND>(lParam);
  if (!control) return EventKind::Command;  // a menu entry or an accelerator
  const WORD code = HIWORD(wParam);
  wchar_t className[64] = {};
  GetClassNameW(control, className, 64);
  for (const ControlNotices& kind : kStandardControls) {
    if (lstrcmpiW(className, kind.className) != 0) continue;
    if (std::ranges::find(kind.commands, code) != kind.commands.end()) return EventKind::Command;
    return kind.focusLost != 0 && code == kind.focusLost ? EventKind::FocusLeft : EventKind::Other;
  }
  return EventKind::Command;
}

bool IsPushButton(HWND window) {
  wchar_t className[16] = {};
  if (!window || !GetClassNameW(window, className, 16) || lstrcmpiW(className, L"Button") != 0) return false;
  const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

}  // namespace

Form::Form() { Forms().push_back(this); }

Form::~Form() { std::erase(Forms(), this); }

bool Form::RunCommand(const std::function<void()>& command) {
  if (commandRunning_ || ending_) return false;
  commandRunning_ = true;
  try {
    if (CommandFault()) CommandFault()();
    command();
  } catch (...) {
    commandRunning_ = false;
    closePending_ = false;
    throw;
  }
  commandRunning_ = false;
  if (closePending_) {
    closePending_ = false;
    if (handle()) SendMessageW(handle(), WM_CLOSE, 0, 0);
  }
  return true;
}

bool Form::PressButtonForKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || !handle() || (message.hwnd != handle() && !IsChild(handle(), message.hwnd)))
    return false;
  const bool enter = message.wParam == VK_RETURN;
  if (!enter && message.wParam != VK_ESCAPE) return false;
  HWND focus = GetFocus();
  // A control that takes the key itself (an open drop-down list closes with it).
  if (focus && IsChild(handle(), focus)) {
    const LRESULT wanted = SendMessageW(focus, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    if (wanted & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
  }
  HWND button = nullptr;
  if (enter) {
    // Taken even when no button has the focus, so that the dialog manager does not press one.
    if (!IsPushButton(focus) || !IsChild(handle(), focus)) return true;
    button = focus;
  } else {
    if (cancelButton_ == 0) return false;
    button = GetDlgItem(handle(), cancelButton_);
  }
  if (!button) return false;
  if (IsWindowEnabled(button) && IsWindowVisible(button))
    SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return true;
}

bool Form::GiveCommandForKey(MSG& message) {
  if (!shortcuts_ || !handle() || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) ||
      (message.hwnd != handle() && !IsChild(handle(), message.hwnd)))
    return false;
  HWND focus = GetFocus();
  if (focus && IsChild(handle(), focus)) {
    const LRESULT wanted = SendMessageW(focus, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    if (wanted & DLGC_WANTMESSAGE) return false;
  }
  return TranslateAcceleratorW(handle(), shortcuts_, &message) != 0;
}

void Form::EndAfterUnexpectedError(const std::exception_ptr& error) {
  if (ending_ || !handle()) return;
  ending_ = true;
  // A window on its way out owns no box: the box then belongs to nobody.
  if (!IsProgramEnd(error) && Report()) Report()(destroying_ ? nullptr : handle(), error);
  if (destroying_) return;
  if (commandRunning_)
    closePending_ = true;
  else
    Destroy();
}

void Form::Validate(int) {}

LRESULT Form::Receive(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) destroying_ = true;
  switch (KindOf(message, wParam, lParam)) {
    case EventKind::Command: {
      // A disabled control gives no commands to a user: one that comes anyway was sent from
      // outside, and would run what the window has ruled out.
      const HWND control = message == WM_COMMAND ? reinterpret_cast<HWND>(lParam) : nullptr;
      if (control && !IsWindowEnabled(control)) return 0;
      LRESULT result = 0;
      RunCommand([&] { result = HandleMessage(message, wParam, lParam); });
      return result;
    }
    case EventKind::FocusLeft:
      if (FocusStaysInForm()) RunCommand([&] { Validate(LOWORD(wParam)); });
      break;
    case EventKind::Other:
      // Closing under a running command would pull its window away: it closes afterwards.
      if (message == WM_CLOSE && commandRunning_) {
        closePending_ = true;
        return 0;
      }
      break;
  }
  return HandleMessage(message, wParam, lParam);
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE: {
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(handle(), focus)) savedFocus_ = focus;
        break;
      }
      if (HIWORD(wParam)) break;  // activated while minimised
      const bool giveBack = savedFocus_ && IsWindow(savedFocus_) && IsChild(handle(), savedFocus_) &&
                            IsWindowVisible(savedFocus_) && IsWindowEnabled(savedFocus_);
      // The first time, the first control in the tab order.
      HWND target = giveBack ? savedFocus_ : GetNextDlgTabItem(handle(), nullptr, FALSE);
      if (!target) break;
      restoringFocus_ = giveBack;
      SetFocus(target);
      restoringFocus_ = false;
      return 0;
    }
    case WM_DRAWITEM:
      if (DrawPictureButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (HBRUSH brush = PaintControlColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
  }
  return Window::HandleMessage(message, wParam, lParam);
}

bool Form::FocusStaysInForm() const {
  HWND focus = GetFocus();
  return focus && handle() && IsChild(handle(), focus);
}

HWND ActiveFormWindow() {
  for (auto form = Forms().rbegin(); form != Forms().rend(); ++form)
    if ((*form)->handle() && IsWindowVisible((*form)->handle())) return (*form)->handle();
  return nullptr;
}

bool IsRunningCommand(HWND window) {
  const Form* form = FormHolding(window);
  return form && form->CommandRunning();
}

bool RunAsCommandOf(HWND window, const std::function<void()>& command) {
  if (Form* form = FormHolding(window)) return form->RunCommand(command);
  command();
  return true;
}

void EndFormAfterUnexpectedError(HWND window, const std::exception_ptr& error) {
  if (Form* form = FormHolding(window)) form->EndAfterUnexpectedError(error);
}

void SetUnexpectedErrorReport(UnexpectedErrorReport report) { Report() = std::move(report); }

void SetCommandFault(std::function<void()> fault) { CommandFault() = std::move(fault); }

void RunUntilClosed(Form& form) {
  MSG message;
  while (form.handle()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // Leave a quit request for whoever runs the loop below this one.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (form.GiveCommandForKey(message)) continue;
    if (form.PressButtonForKey(message)) continue;
    if (form.handle() && IsDialogMessageW(form.handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace ui
