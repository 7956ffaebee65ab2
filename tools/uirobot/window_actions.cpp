#include "tools/uirobot/window_actions.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "base/text.h"
#include "tools/uirobot/pixels.h"
#include "tools/uirobot/watched_process.h"

namespace uirobot {

namespace {

// How long the robot waits to share the input state of the program's thread.
constexpr UINT kReplyMilliseconds = 1000;
// Time for a repainted window to reach the screen.
constexpr DWORD kPaintSettleMilliseconds = 300;
// How long a picture waits for a busy program to let its window paint.
constexpr UINT kBusyPaintMilliseconds = 10000;

void Notify(HWND control, WORD code) {
  SendNotifyMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                     reinterpret_cast<LPARAM>(control));
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK StopAtControl(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ControlSearch*>(data);
  if (GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = child;
  return FALSE;
}

}  // namespace

HWND FindControl(HWND window, int id) {
  ControlSearch search{id, nullptr};
  EnumChildWindows(window, StopAtControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void ClickControl(HWND control) { Notify(control, BN_CLICKED); }

void ClickAt(HWND control, int x, int y) {
  const LPARAM point = MAKELPARAM(x, y);
  SendNotifyMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, point);
  SendNotifyMessageW(control, WM_LBUTTONUP, 0, point);
}

void PressKey(HWND control, int virtualKey) {
  // Repeat count 1 and the scan code; a release also has the previous-state and transition bits.
  const LPARAM down = 1 | static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  SendNotifyMessageW(control, WM_KEYDOWN, virtualKey, down);
  SendNotifyMessageW(control, WM_KEYUP, virtualKey, down | static_cast<LPARAM>(0xC0000000u));
}

void SendCommand(HWND window, int id) { SendNotifyMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool SelectEntry(HWND control, int index, std::string& error) {
  bool combo = HasClass(control, L"ComboBox");
  if (!combo && !HasClass(control, L"ListBox")) {
    error = "control " + std::to_string(GetDlgCtrlID(control)) + " is a " + Narrow(ClassOf(control)) + ", not a list";
    return false;
  }
  LRESULT count = SendWithin(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
  if (index >= count) {
    error = "control " + std::to_string(GetDlgCtrlID(control)) + " has " + std::to_string(count) +
            " entries, none with index " + std::to_string(index);
    return false;
  }
  SendWithin(control, combo ? CB_SETCURSEL : LB_SETCURSEL, index, 0);
  Notify(control, combo ? CBN_SELCHANGE : LBN_SELCHANGE);
  return true;
}

void TypeText(HWND control, const std::string& utf8) {
  std::wstring text = Widen(utf8);
  SendWithin(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (GetWindowLongW(control, GWL_STYLE) & ES_MULTILINE) Notify(control, EN_CHANGE);
}

bool GiveFocus(HWND control, std::string& error) {
  // SetFocus works only on windows of the caller's input state, and it waits for the focus
  // messages to be handled: a helper thread joins the target's input state and may stay
  // blocked while a handler shows a message box, without holding the robot.
  DWORD targetThread = GetWindowThreadProcessId(control, nullptr);
  auto finished = std::make_shared<std::promise<bool>>();
  std::future<bool> focused = finished->get_future();
  std::thread([control, targetThread, finished] {
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // a thread needs a queue to attach
    DWORD self = GetCurrentThreadId();
    bool attached = AttachThreadInput(self, targetThread, TRUE);
    if (attached) {
      SetFocus(control);
      AttachThreadInput(self, targetThread, FALSE);
    }
    finished->set_value(attached);
  }).detach();
  if (focused.wait_for(std::chrono::milliseconds(kReplyMilliseconds)) == std::future_status::ready &&
      !focused.get()) {
    error = "cannot join the input state of the program's thread";
    return false;
  }
  return true;
}

bool SaveScreenshot(HWND window, const std::string& utf8Path, std::string& error) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // A command just answered may still be at work on a loaded machine (a dialog's loop answered
  // the robot's first call as it closed): the picture waits for the window to paint.
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kBusyPaintMilliseconds, nullptr);
  Sleep(kPaintSettleMilliseconds);
  RECT client;
  GetClientRect(window, &client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
  if (!WriteBmp(Widen(utf8Path), CaptureScreen(client))) {
    error = "cannot write the screenshot " + utf8Path;
    return false;
  }
  return true;
}

bool SaveWindowsScreenshot(const std::vector<HWND>& windows, const std::string& utf8Path, std::string& error) {
  RECT area = {};
  for (HWND window : windows) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // A busy program paints when it next lets pending messages run: wait for that.
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kBusyPaintMilliseconds, nullptr);
    RECT bounds;
    GetWindowRect(window, &bounds);
    UnionRect(&area, &area, &bounds);
  }
  // A maximized window's frame lies outside the screen.
  const RECT screen = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                       GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                       GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  IntersectRect(&area, &area, &screen);
  Sleep(kPaintSettleMilliseconds);
  if (!WriteBmp(Widen(utf8Path), CaptureScreen(area))) {
    error = "cannot write the screenshot " + utf8Path;
    return false;
  }
  return true;
}

void SendClose(HWND window) { SendNotifyMessageW(window, WM_CLOSE, 0, 0); }

ControlState ReadControl(HWND control) {
  ControlState state;
  const LRESULT length = SendWithin(control, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
  const LRESULT copied = SendWithin(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  state.text = Narrow(std::wstring_view(text.data(), copied > 0 ? copied : 0));
  state.shown = IsWindowVisible(control) != FALSE;
  state.enabled = IsWindowEnabled(control) != FALSE;
  return state;
}

}  // namespace uirobot
