// The message-box function every program shows its questions and reports with. Tests replace
// the system's box with a scripted responder (tests/support/scripted_message_boxes.h).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace ui {

// Shows a message box (MB_* flags: buttons, icon, default button) and returns the button
// pressed (IDOK, IDYES, IDNO, ...). Text and title are UTF-8.
int ShowMessage(const std::string& text, const std::string& title, UINT flags, HWND owner = nullptr);

using MessageBoxFunction = std::function<int(HWND owner, const std::string& text, const std::string& title, UINT flags)>;
// Replaces the system's message box; an empty function restores it.
void SetMessageBoxFunction(MessageBoxFunction function);

}  // namespace ui
