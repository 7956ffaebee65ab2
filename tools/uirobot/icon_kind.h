// Which system icon a dialog shows. Icon handles cannot be compared or read across
// processes (under Wine each process loads its own copy of IDI_HAND), so the icon control's
// pixels on the screen are compared with the system icons drawn here.
#pragma once

#include <windows.h>

#include <string>

namespace uirobot {

// "error", "information", "question", "warning", "none" (no icon control, or one without an
// icon) or "unknown" (an icon that is none of those, or not painted within about a second).
std::string IconKindOf(HWND dialog);

}  // namespace uirobot
