// A top-level window that behaves like the forms the programs were designed as:
// - it runs one command at a time: a click, key or menu command that reaches it while one of
//   its commands runs (from a message box's loop, or from pending events let run) is dropped,
//   and a close asked for meanwhile happens once the command has ended; a disabled control
//   gives no commands at all;
// - a message box shown while it is open belongs to it (message_box.h), which disables it until
//   the box is answered;
// - the control that has the focus keeps it while the window is inactive (a message box is
//   open, another program is in front) and gets it back when the window is activated again;
// - focus notifications of its controls tell a move of the focus between its controls from
//   the focus merely leaving or coming back with the window, since only the former raises a
//   control's focus events and validation (Validate);
// - controls given colour properties (control_properties.h) are painted with them, and
//   buttons given a picture (picture_button.h) are drawn with it;
// - Tab and Shift+Tab move between its controls, Enter presses the button that has the focus or
//   else the default button, Escape the cancel button (RunUntilClosed).
#pragma once

#include <functional>

#include "ui/window.h"

namespace ui {

class Form : public Window {
 public:
  ~Form() override;

  // Whether one of the form's commands is running.
  bool CommandRunning() const { return commandRunning_; }
  // Runs `command` as the form's command, unless another one is running: then it does nothing
  // and returns false. The window's own clicks, keys and menu commands come here by themselves;
  // a program calls it for work it starts itself (a load) that must not be interleaved either.
  bool RunCommand(const std::function<void()>& command);

  // Enter presses the default button and Escape the cancel button (control ids; 0 for none).
  // The default button is drawn as such.
  void SetDefaultButton(int id);
  void SetCancelButton(int id) { cancelButton_ = id; }
  // The message loop's part: Enter or Escape pressed in the form presses its button. True when
  // the key was taken.
  bool PressButtonForKey(const MSG& message);

 protected:
  Form();
  LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The focus went from control `id` to another control of the form: the control's validation,
  // run as a command before the control's focus-lost notification.
  virtual void Validate(int id);

  // In a control's focus-gained notification: whether the focus came from elsewhere in the
  // form (false while it is only given back because the form is activated again).
  bool FocusCameWithinForm() const { return !restoringFocus_; }
  // In a control's focus-lost notification: whether the focus went to another control of the
  // form (false when it left the form, or the form is going).
  bool FocusStaysInForm() const;

 private:
  HWND savedFocus_ = nullptr;
  bool restoringFocus_ = false;
  bool commandRunning_ = false;
  bool closePending_ = false;
  int defaultButton_ = 0;
  int cancelButton_ = 0;
};

// The window of the form a message box belongs to when its caller names none: the form
// created last among those shown. Null when no form is shown.
HWND ActiveFormWindow();
// Whether the form that holds `window` (the form itself or one of its controls) runs a command.
bool IsRunningCommand(HWND window);
// Runs `command` as a command of the form that holds `window` (Form::RunCommand); directly when
// no form holds it. False when it was dropped.
bool RunAsCommandOf(HWND window, const std::function<void()>& command);

// Runs the thread's message loop until the form is gone.
void RunUntilClosed(Form& form);

}  // namespace ui
