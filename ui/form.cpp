#include "ui/form.h"

#include "ui/control_properties.h"
#include "ui/picture_button.h"

namespace ui {

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE: {
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(handle(), focus)) savedFocus_ = focus;
        break;
      }
      if (HIWORD(wParam)) break;  // activated while minimised
      const bool giveBack = savedFocus_ && IsWindow(savedFocus_) && IsChild(handle(), savedFocus_) &&
                            IsWindowVisible(savedFocus_) && IsWindowEnabled(savedFocus_);
      // The first time, the first control in the tab order.
      HWND target = giveBack ? savedFocus_ : GetNextDlgTabItem(handle(), nullptr, FALSE);
      if (!target) break;
      restoringFocus_ = giveBack;
      SetFocus(target);
      restoringFocus_ = false;
      return 0;
    }
    case WM_DRAWITEM:
      if (DrawPictureButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (HBRUSH brush = PaintControlColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
        return reinterpret_cast<LRESULT>(brush);
      break;
  }
  return Window::HandleMessage(message, wParam, lParam);
}

bool Form::FocusStaysInForm() const {
  HWND focus = GetFocus();
  return focus && handle() && IsChild(handle(), focus);
}

void RunUntilClosed(const Window& window) {
  MSG message;
  while (window.handle()) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // Leave a quit request for whoever runs the loop below this one.
      if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (window.handle() && IsDialogMessageW(window.handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace ui
