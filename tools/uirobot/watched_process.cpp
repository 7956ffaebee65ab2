/*
 * Starts the watched program and answers questions about it: whether it runs, and which windows it
 * shows. Start must succeed first, as it sets the process handle and id the other methods use.
 * Windows are looked up afresh on each call and matched by process id. The free functions below
 * send messages with a time limit, so that a hung program cannot block the robot for good.
 */
#include "tools/uirobot/watched_process.h"

#include "base/system_error.h"
#include "base/text.h"
#include "tools/process_start.h"
#include "tools/uirobot/robot_protocol.h"

namespace uirobot {

bool WatchedProcess::Start(const std::wstring& commandLine, const std::wstring& folder, std::string& error) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  DWORD failure = ERROR_SUCCESS;
  if (!StartProcess(commandLine, folder.empty() ? nullptr : folder.c_str(), false, 0, startup, started, failure)) {
    error = "cannot start " + Narrow(commandLine) + " (Windows error " + std::to_string(failure) + ": " +
            SystemMessageText(failure) + ")";
    return false;
  }
  // Takes ownership of the thread handle so that it is closed on return; the process handle is
  // kept in process_.
  UniqueHandle thread(started.hThread);
  process_.Reset(started.hProcess);
  processId_ = started.dwProcessId;
  return true;
}

// A timeout of 0 makes this a poll that returns at once.
bool WatchedProcess::HasEnded() const { return WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }

// Any result but a timeout counts as started, including the failure WaitForInputIdle reports for a
// process without a message queue.
bool WatchedProcess::HasStarted() const { return WaitForInputIdle(process_.get(), 0) != WAIT_TIMEOUT; }

DWORD WatchedProcess::ExitCode() const {
  // While the program still runs, Windows reports STILL_ACTIVE (259) here, so ask HasEnded first.
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void WatchedProcess::Kill() {
  TerminateProcess(process_.get(), kKilledExitCode);
  // TerminateProcess returns before the process is gone, so this waits up to 10 seconds for its
  // end.
  WaitForSingleObject(process_.get(), 10000);
}

namespace {

struct WindowSearch {
  DWORD processId;
  std::vector<HWND> found;
};

BOOL CALLBACK AddVisibleWindowOfProcess(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
  // TRUE keeps the enumeration going to the last window.
  return TRUE;
}

}  // namespace

std::vector<HWND> WatchedProcess::VisibleWindows() const {
  WindowSearch search{processId_, {}};
  EnumWindows(AddVisibleWindowOfProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> WatchedProcess::VisibleDialogs() const {
  std::vector<HWND> dialogs;
  for (HWND window : VisibleWindows()) {
    if (IsDialog(window)) dialogs.push_back(window);
  }
  return dialogs;
}

HWND WatchedProcess::MainWindow() const {
  for (HWND window : VisibleWindows()) {
    // An owned window, such as a tool window or popup, belongs to another one and is passed over;
    // the first window left is taken.
    if (!IsDialog(window) && GetWindow(window, GW_OWNER) == nullptr) return window;
  }
  return nullptr;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

bool HasClass(HWND window, const wchar_t* name) { return lstrcmpiW(ClassOf(window).c_str(), name) == 0; }

// The system's window class for dialog boxes, message boxes included.
bool IsDialog(HWND window) { return HasClass(window, L"#32770"); }

// Gives 0 when no reply comes within a second, which looks the same as a reply of 0; Answers can
// tell whether a window responds.
LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  constexpr UINT kReplyMilliseconds = 1000;
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kReplyMilliseconds, &result);
  return static_cast<LRESULT>(result);
}

bool Answers(HWND window) {
  constexpr UINT kReplyMilliseconds = 1000;
  DWORD_PTR result = 0;
  // WM_NULL has no effect on the window, so a nonzero return just shows that its thread handles
  // messages.
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kReplyMilliseconds, &result) != 0;
}

}  // namespace uirobot
