// The real mouse and keyboard: input made through the system (SendInput), which reaches the
// program as a user's does. It goes through the program's message loop (so Tab moves the focus
// and Enter presses the focused button) and to whatever lies under the pointer or has the focus,
// so a disabled window, or one covered by a message box, does not get it.
#pragma once

#include <windows.h>

#include <string>

namespace uirobot {

// Moves the pointer to `point` of the window's client area and clicks the left button `clicks`
// times there, all at once, faster than a double click. False with `error` when the system
// refuses the input.
bool ClickWithMouse(HWND window, POINT point, int clicks, std::string& error);
// The middle of the window's client area.
POINT MiddleOf(HWND window);

// Presses and releases a key, with the keys `held` (kHoldShift, kHoldControl, kHoldAlt of
// script.h) held down around it. The program's window is brought to the front first, since keys
// go to the foreground window's focus.
bool PressKeyOnKeyboard(HWND mainWindow, int virtualKey, int held, std::string& error);
// Moves the pointer to `point` of the window's client area, pressing nothing.
bool MovePointer(HWND window, POINT point, std::string& error);

// The id of the window's control that has the keyboard focus; 0 when none of them has it.
int FocusedControl(HWND window);

}  // namespace uirobot
