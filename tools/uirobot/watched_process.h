// The program the robot drives: started by the robot, watched until it ends, and its
// top-level windows (of every thread) found by process id.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"

namespace uirobot {

class WatchedProcess {
 public:
  WatchedProcess() = default;
  WatchedProcess(const WatchedProcess&) = delete;
  WatchedProcess& operator=(const WatchedProcess&) = delete;

  // Starts `commandLine` with `folder` as its current folder; false with `error` if it cannot.
  bool Start(const std::wstring& commandLine, const std::wstring& folder, std::string& error);
  bool HasEnded() const;
  DWORD ExitCode() const;
  // Whether the program has finished starting: its user-interface thread has once waited
  // for input (WaitForInputIdle). Acting on a window before that races its start routine.
  bool HasStarted() const;
  // Ends the program at once with kKilledExitCode and waits until it has gone.
  void Kill();

  // Visible top-level windows of the process, topmost first.
  std::vector<HWND> VisibleWindows() const;
  // Visible dialogs (window class #32770) of the process, topmost first.
  std::vector<HWND> VisibleDialogs() const;
  // The program's main window: the first visible top-level window that is neither a dialog
  // nor owned by another window; nullptr while there is none.
  HWND MainWindow() const;

 private:
  UniqueHandle process_;
  DWORD processId_ = 0;
};

// Window class name of any window, of any process.
std::wstring ClassOf(HWND window);
// Whether the window's class is `name`, ignoring case ("Edit" is also "EDIT").
bool HasClass(HWND window, const wchar_t* name);
bool IsDialog(HWND window);

// Sends a message to a window of the program and waits at most a second for the reply, which
// is 0 without one. The target still gets the message; a handler that opens a modal box does
// not reply until the box closes, and the robot must go on meanwhile.
LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Whether the window's thread takes a message within a second: false while a command keeps it
// busy.
bool Answers(HWND window);

}  // namespace uirobot
