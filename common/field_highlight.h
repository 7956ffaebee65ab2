// Marks the field that has the input focus by recolouring its caption and selecting its text.
#pragma once

#include <windows.h>

#include <string>

// Colours `target` with the scheme `code` ("Am/N": light yellow on black; "B/Az": white on
// navy; letter case ignored; any other code leaves the colours), then, when `select` is true,
// selects the whole text of `field`. A control without colour properties, or a missing field,
// makes that step do nothing.
void HighlightField(HWND target, const std::string& code, bool select, HWND field);
