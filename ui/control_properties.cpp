/*
 * Keeps two colours per control as window properties, so painting needs nothing but the window
 * handle to find them. GiveColourProperties has to run first, since the setters replace only a
 * colour that is already stored. Setting a colour invalidates the control, and the new value takes
 * effect when PaintControlColours answers the repaint. SelectWholeText shares none of this state.
 */
#include "ui/control_properties.h"

#include <cstdint>

namespace ui {
namespace {

constexpr const wchar_t* kBackColour = L"TslBackColour";
constexpr const wchar_t* kTextColour = L"TslTextColour";
// Marks a stored colour, so that black is told apart from a missing property.
constexpr uintptr_t kPresent = uintptr_t{1} << 31;

bool StoreColour(HWND control, const wchar_t* name, COLORREF colour) {
  return SetPropW(control, name, reinterpret_cast<HANDLE>(kPresent | colour)) != FALSE;
}

bool StoredColour(HWND control, const wchar_t* name, COLORREF& colour) {
  uintptr_t value = reinterpret_cast<uintptr_t>(GetPropW(control, name));
  if (!(value & kPresent)) return false;
  // Masking drops the mark in bit 31: pure red is stored as 0x800000FF and comes back as
  // 0x000000FF.
  colour = static_cast<COLORREF>(value & 0x00FFFFFF);
  return true;
}

bool ChangeColour(HWND control, const wchar_t* name, COLORREF colour) {
  COLORREF old;
  // The old colour is read only to prove that the property exists; its value is not used.
  if (!IsWindow(control) || !StoredColour(control, name, old)) return false;
  if (!StoreColour(control, name, colour)) return false;
  InvalidateRect(control, nullptr, TRUE);
  return true;
}

bool HasClass(HWND window, const wchar_t* className) {
  wchar_t name[32] = {};
  // If this call fails the zeroed buffer stays empty and matches neither class name.
  GetClassNameW(window, name, 32);
  return lstrcmpiW(name, className) == 0;
}

}  // namespace

void GiveColourProperties(HWND control, COLORREF back, COLORREF text) {
  StoreColour(control, kBackColour, back);
  StoreColour(control, kTextColour, text);
  InvalidateRect(control, nullptr, TRUE);
}

bool SetBackColour(HWND control, COLORREF colour) { return ChangeColour(control, kBackColour, colour); }
bool SetTextColour(HWND control, COLORREF colour) { return ChangeColour(control, kTextColour, colour); }

bool ControlColours(HWND control, COLORREF& back, COLORREF& text) {
  return IsWindow(control) && StoredColour(control, kBackColour, back) && StoredColour(control, kTextColour, text);
}

HBRUSH PaintControlColours(HDC dc, HWND control) {
  COLORREF back, text;
  if (!ControlColours(control, back, text)) return nullptr;
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  SetDCBrushColor(dc, back);
  // The stock DC brush paints in the colour set on this device context just above, so no brush is
  // created for each repaint and the caller has none to delete.
  return static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
}

bool SelectWholeText(HWND field) {
  if (!IsWindow(field)) return false;
  const int length = GetWindowTextLengthW(field);
  if (HasClass(field, L"Edit")) {
    SendMessageW(field, EM_SETSEL, 0, length);
    return true;
  }
  // A combo box takes start and end packed into one LPARAM, unlike an edit control, and answers
  // CB_ERR when it is a drop-down list.
  if (HasClass(field, L"ComboBox")) return SendMessageW(field, CB_SETEDITSEL, 0, MAKELPARAM(0, length)) != CB_ERR;
  return false;
}

}  // namespace ui
