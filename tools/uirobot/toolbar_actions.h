// A toolbar of another process, used as a user would: a button pressed with the mouse at its
// place (so that a disabled button does nothing, as for a user), and what a button shows.
#pragma once

#include <windows.h>

#include <string>

#include "tools/uirobot/window_actions.h"

namespace uirobot {

// The middle of the button with that command id, in the toolbar's client area. False with
// `error` when the toolbar has no such button.
bool ToolbarButtonMiddle(HWND toolbar, int command, POINT& middle, std::string& error);
// Presses and releases the left mouse button over the toolbar button with that command id.
// False with `error` when the toolbar has no such button.
bool PressToolbarButton(HWND toolbar, int command, std::string& error);
// The button's caption, whether it is shown (not hidden) and enabled. False with `error` when
// the toolbar has no such button.
bool ReadToolbarButton(HWND toolbar, int command, ControlState& state, std::string& error);

}  // namespace uirobot
