// Colour and selection properties of controls, as the programs' windows change them at run time.
// A label or text box given colour properties keeps them with itself; the parent window paints
// it with them by answering WM_CTLCOLORSTATIC / WM_CTLCOLOREDIT with PaintControlColours.
#pragma once

#include <windows.h>

namespace ui {

// Gives the control background and text colour properties (its design colours).
void GiveColourProperties(HWND control, COLORREF back, COLORREF text);
// Changes one colour and repaints the control; false when the control has no colour properties.
bool SetBackColour(HWND control, COLORREF colour);
bool SetTextColour(HWND control, COLORREF colour);
// The control's colours; false when it has no colour properties.
bool ControlColours(HWND control, COLORREF& back, COLORREF& text);

// Prepares the control's painting with its colours and returns the background brush (owned by
// the system); null when the control has no colour properties (let the default handling run).
HBRUSH PaintControlColours(HDC dc, HWND control);

// Selects the whole text of a text box or of the edit part of a combo box; false for any other
// control (a drop-down list has no text to select).
bool SelectWholeText(HWND field);

}  // namespace ui
