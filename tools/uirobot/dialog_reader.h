// Reading a dialog of another process (title, text, push buttons, icon) and pressing its
// buttons. Only messages Windows marshals between processes are used.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tools/uirobot/robot_protocol.h"

namespace uirobot {

struct DialogRecord {
  std::string title;
  std::string text;  // a message box's text (control 0xFFFF), else its labels joined by "\n"
  std::vector<Button> buttons;  // visible push buttons, in the dialog's order
  std::string icon;  // error, information, question, warning, none or unknown
};

DialogRecord ReadDialog(HWND dialog);
bool HasButton(const DialogRecord& dialog, int id);
// The button that ends a dialog nobody expected: Cancel, else No, else OK, else the first.
int DismissButton(const DialogRecord& dialog);
// Presses a button the way a click does: WM_COMMAND BN_CLICKED posted to the dialog.
void PressButton(HWND dialog, int id);

// Text of a window of any process (WM_GETTEXT), UTF-8.
std::string WindowText(HWND window);

}  // namespace uirobot
