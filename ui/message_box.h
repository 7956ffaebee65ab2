// The message-box function every program shows its questions and reports with. Tests replace
// the system's box with a scripted responder (tests/support/scripted_message_boxes.h).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "base/app_error.h"

namespace ui {

// Shows a message box (MB_* flags: buttons, icon, default button) and returns the button
// pressed (IDOK, IDYES, IDNO, ...). Text and title are UTF-8. The box belongs to `owner` or, when
// none is named, to the form that is open (ActiveFormWindow), which stays disabled until the box
// is answered; with no form open it belongs to nobody and comes to the front.
int ShowMessage(const std::string& text, const std::string& title, UINT flags, HWND owner = nullptr);

// Reports an error with the error icon and an OK button: `context` (what was under way), a line
// break, then "Error # <number>; <description>". An error numbered 0 is none: the context alone.
void ShowError(const std::string& context, const AppError& error, const std::string& title, HWND owner = nullptr);

using MessageBoxFunction = std::function<int(HWND owner, const std::string& text, const std::string& title, UINT flags)>;
// Replaces the system's message box (given the owner the box would have); an empty function
// restores it.
void SetMessageBoxFunction(MessageBoxFunction function);

using MessageObserver = std::function<void(const std::string& text, const std::string& title, UINT flags, int answer)>;
// Told of every box once it is answered, however it was shown; an empty function for none.
void SetMessageObserver(MessageObserver observer);

}  // namespace ui
