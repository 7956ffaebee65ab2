// A top-level window that behaves like the forms the programs were designed as:
// - the control that has the focus keeps it while the window is inactive (a message box is
//   open, another program is in front) and gets it back when the window is activated again;
// - focus notifications of its controls tell a move of the focus between its controls from
//   the focus merely leaving or coming back with the window, since only the former raises a
//   control's focus events and validation;
// - controls given colour properties (control_properties.h) are painted with them, and
//   buttons given a picture (picture_button.h) are drawn with it;
// - Tab and Shift+Tab move between its controls (RunUntilClosed).
#pragma once

#include "ui/window.h"

namespace ui {

class Form : public Window {
 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // In a control's focus-gained notification: whether the focus came from elsewhere in the
  // form (false while it is only given back because the form is activated again).
  bool FocusCameWithinForm() const { return !restoringFocus_; }
  // In a control's focus-lost notification: whether the focus went to another control of the
  // form (false when it left the form, or the form is going).
  bool FocusStaysInForm() const;

 private:
  HWND savedFocus_ = nullptr;
  bool restoringFocus_ = false;
};

// Runs the thread's message loop until the window is gone.
void RunUntilClosed(const Window& window);

}  // namespace ui
