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
// - an exception that leaves its message handling (a command or anything else) is reported,
//   owned by the window, and closes the form, which ends the program (SetUnexpectedErrorReport);
// - Tab and Shift+Tab move between its controls, Enter presses the button that has the focus
//   and nothing else (no form has a default button: Enter never applies what the user did not
//   point at), Escape the cancel button (RunUntilClosed).
#pragma once

#include <exception>
#include <functional>

#include "ui/window.h"

namespace ui {

class Form : public Window {
 public:
  ~Form() override;

  // Whether one of the form's commands is running.
  bool CommandRunning() const { return commandRunning_; }
  // Runs `command` as the form's command, unless another one is running or the form is ending
  // after an unexpected error: then it does nothing and returns false. The window's own clicks, keys and menu commands come here by themselves;
  // a program calls it for work it starts itself (a load) that must not be interleaved either.
  // An exception from the command goes on to the caller; the form then takes commands again
  // and forgets a close asked for while the command ran.
  bool RunCommand(const std::function<void()>& command);
  // An exception left the form's message handling: reported (unless it is ProgramEnd, whose
  // thrower has said why), owned by the window, which then closes; a command still under way
  // ends first. Only the first one is reported.
  void EndAfterUnexpectedError(const std::exception_ptr& error);

  // Escape presses the cancel button (a control id; 0 for none).
  void SetCancelButton(int id) { cancelButton_ = id; }
  // Keys that give commands wherever the focus is in the form: an accelerator table that the
  // form does not own (null for none). A control that takes such a key itself keeps it.
  void SetShortcuts(HACCEL table) { shortcuts_ = table; }
  // The message loop's part: true when the key gave its command (WM_COMMAND, HIWORD 1).
  bool GiveCommandForKey(MSG& message);
  // The message loop's part: Enter pressed in the form presses the button that has the focus,
  // Escape the cancel button. True when the key was taken.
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
  bool ending_ = false;
  bool destroying_ = false;
  int cancelButton_ = 0;
  HACCEL shortcuts_ = nullptr;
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

// The window procedures' edge: an exception left the message handling of `window`, and the
// form that holds it (the form itself or one of its controls) ends after it. Nothing happens
// for a window no form holds.
void EndFormAfterUnexpectedError(HWND window, const std::exception_ptr& error);

// How an exception that left a form is shown: a box owned by `owner`. The program's edge sets
// it (RunProgram); with none set the form closes without a word.
using UnexpectedErrorReport = std::function<void(HWND owner, const std::exception_ptr& error)>;
void SetUnexpectedErrorReport(UnexpectedErrorReport report);

// Test seam: a function every command of every form runs first, so that a test can make a
// command fail as nobody expected. Production sets none; an empty function removes it.
void SetCommandFault(std::function<void()> fault);

}  // namespace ui
