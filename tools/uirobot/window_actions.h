// What a user does to the program's main window and its controls, done from another
// process. Every message goes into the target thread's queue of sent messages, so the target
// handles them in the order the steps ran: commands and notifications with SendNotifyMessage
// (the robot does not wait for them, as for a posted message), messages that carry a pointer
// (WM_SETTEXT) or return a value with SendMessageTimeout, so that a handler that opens a
// message box cannot hold the robot.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uirobot {

// The first control under `window` (at any depth) with that id, or nullptr.
HWND FindControl(HWND window, int id);

// WM_COMMAND BN_CLICKED to the control's parent.
void ClickControl(HWND control);
// A left mouse click at (x, y) of the control's client area: WM_LBUTTONDOWN, then WM_LBUTTONUP.
void ClickAt(HWND control, int x, int y);
// A key pressed and released in the control: WM_KEYDOWN, then WM_KEYUP, with its virtual-key code.
void PressKey(HWND control, int virtualKey);
// WM_COMMAND id (as from a menu) to the window.
void SendCommand(HWND window, int id);
// Selects entry `index` of a combo box or list box and notifies its parent (CBN_SELCHANGE /
// LBN_SELCHANGE). False with `error` when the control is neither or has no such entry.
bool SelectEntry(HWND control, int index, std::string& error);
// Sets the text of a text box. A single-line edit control notifies EN_CHANGE itself on
// WM_SETTEXT; a multi-line one does not, so EN_CHANGE is sent for it.
void TypeText(HWND control, const std::string& utf8);
// Gives the control the keyboard focus through the target thread's input state, so that the
// focus messages (WM_KILLFOCUS, WM_SETFOCUS, EN_SETFOCUS...) run as for a user.
bool GiveFocus(HWND control, std::string& error);
// Writes the window's client area as it is on the screen to a 24-bit BMP file.
bool SaveScreenshot(HWND window, const std::string& utf8Path, std::string& error);
// Writes the screen area that the windows cover, frames included, to a 24-bit BMP file.
bool SaveWindowsScreenshot(const std::vector<HWND>& windows, const std::string& utf8Path, std::string& error);
void SendClose(HWND window);

struct ControlState {
  std::string text;
  bool shown = false;    // visible on the screen
  bool enabled = false;
};
// What the control shows. A drop-down list's text is its selected entry.
ControlState ReadControl(HWND control);

}  // namespace uirobot
