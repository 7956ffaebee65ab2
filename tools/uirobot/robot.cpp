/*
 * Runs the script's steps one after another against the watched program by polling. Each turn logs
 * new windows, checks the time limit, presses away dialogs the current step does not allow for,
 * and then attempts that step, which ends as done, failed or to be tried again. A dialog in
 * recorded_ has been taken up already; if it is in neither held_ nor folder_ it counts as pressed,
 * and no step is attempted until it has closed. The first failure decides the exit code.
 */
#include "tools/uirobot/robot.h"

#include <algorithm>

#include "base/text.h"
#include "tools/uirobot/dialog_reader.h"
#include "tools/uirobot/folder_dialog.h"
#include "tools/uirobot/grid_actions.h"
#include "tools/uirobot/real_input.h"
#include "tools/uirobot/toolbar_actions.h"
#include "tools/uirobot/window_actions.h"

namespace uirobot {

namespace {

constexpr DWORD kPollMilliseconds = 50;

}  // namespace

Robot::Robot(WatchedProcess& program, RobotLog& log, std::vector<Step> steps, DWORD timeoutMilliseconds)
    : program_(program), log_(log), steps_(std::move(steps)), timeout_(timeoutMilliseconds) {}

ExitCode Robot::Run() {
  // The timeout counts from the last step done, so a long script on a loaded machine does not
  // run out of time: only a step that cannot be done for that long ends the run.
  DWORD lastProgress = GetTickCount();
  size_t next = 0;
  while (!program_.HasEnded()) {
    LogNewWindows();
    // Null once the script is through; the loop then goes on only to watch for dialogs, the
    // timeout and the program's end.
    const Step* step = next < steps_.size() ? &steps_[next] : nullptr;
    // The unsigned subtraction stays right when GetTickCount wraps round to 0.
    if (GetTickCount() - lastProgress >= timeout_) {
      log_.Event({"timeout", step == nullptr ? "waiting for the program's end"
                                             : "line " + std::to_string(step->line) + " (" + step->source + ")"});
      GiveUp(kTimedOut);
      break;
    }
    // These kinds deal with dialogs themselves or merely wait, so a dialog that comes up during
    // them is left for them or for a later step. During other steps, and after the last one, a new
    // dialog is unexpected.
    if (step == nullptr || (step->kind != StepKind::Answer && step->kind != StepKind::WaitDialog &&
                            step->kind != StepKind::Folder && step->kind != StepKind::Wait &&
                            step->kind != StepKind::WaitFile && step->kind != StepKind::DialogShot)) {
      DismissUnexpectedDialogs();
    }
    Progress progress = step == nullptr ? Progress::NotYet : Attempt(*step);
    if (progress == Progress::Failed) {
      GiveUp(kStepFailed);
      break;
    }
    if (progress == Progress::Done) {
      log_.Event({"step", std::to_string(step->line), step->source});
      lastProgress = GetTickCount();
      ++next;
      // Makes Attempt take a new start time for the next step, which is tried without a sleep in
      // between.
      stepBegun_ = false;
      continue;
    }
    Sleep(kPollMilliseconds);
  }
  // Dialogs held open that no step answered: the program ended (or was killed) with them.
  for (const HeldDialog& held : held_) log_.Dialog(held.record, "");
  log_.Event({"exit", std::to_string(program_.ExitCode())});
  // `next` moves on only when a step is done, so a step that failed or timed out counts as left:
  // with 5 steps and the fourth failing, next is 3 and 2 are left. Fail then keeps the earlier
  // reason, and kStepsLeft is the result only if nothing went wrong before.
  if (next < steps_.size()) {
    log_.Event({"stepsleft", std::to_string(steps_.size() - next)});
    Fail(kStepsLeft);
  }
  return result_;
}

void Robot::LogNewWindows() {
  for (HWND window : program_.VisibleWindows()) {
    // insert reports false for a handle already in the set, so a window is logged once, with the
    // title it had when first seen.
    if (!windowsSeen_.insert(window).second) continue;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    log_.Event({"window", Narrow(title), Narrow(ClassOf(window))});
  }
}

Robot::Progress Robot::Attempt(const Step& step) {
  // A dialog whose button was pressed may take a moment to close. No step begins before it has
  // gone, not even a wait.
  if (!PressedDialogsClosed()) return Progress::NotYet;
  if (!stepBegun_) {
    stepBegun_ = true;
    // Taken at the first attempt that gets this far, so a Wait does not include the time an
    // earlier dialog took to close.
    stepBegan_ = GetTickCount();
  }
  switch (step.kind) {
    case StepKind::Answer:
      return Answer(step);
    case StepKind::WaitDialog:
      return WaitForDialog();
    case StepKind::Folder:
      return AnswerFolderDialog(step);
    case StepKind::DialogShot:
      return DialogShot(step);
    case StepKind::Wait:
      // Checked once per poll, so a wait of 120 milliseconds ends at the attempt about 150
      // milliseconds in. The run's timeout keeps counting meanwhile and must be longer than the
      // wait.
      return GetTickCount() - stepBegan_ >= static_cast<DWORD>(step.number) ? Progress::Done : Progress::NotYet;
    case StepKind::WaitFile:
      return GetFileAttributesW(Widen(step.text).c_str()) != INVALID_FILE_ATTRIBUTES ? Progress::Done
                                                                                       : Progress::NotYet;
    default:
      return ActOnMainWindow(step);
  }
}

// Takes the dialog held longest, or else the first new one, and presses the step's button in it.
// Without a dialog the step is tried again until the timeout.
Robot::Progress Robot::Answer(const Step& step) {
  HWND dialog = nullptr;
  DialogRecord record;
  // One the program closed itself stays in the log, pressed by nobody.
  std::erase_if(held_, [&](const HeldDialog& held) {
    if (IsWindow(held.window)) return false;
    log_.Dialog(held.record, "");
    return true;
  });
  if (!held_.empty()) {
    dialog = held_.front().window;
    // The record was read when the WaitDialog step found the dialog, so the log shows it as it was
    // then.
    record = held_.front().record;
    held_.erase(held_.begin());
  } else {
    std::vector<HWND> dialogs = NewDialogs();
    if (dialogs.empty()) return Progress::NotYet;
    dialog = dialogs.front();
    // Keeps NewDialogs from returning it again and makes later steps wait until it has closed.
    recorded_.insert(dialog);
    record = ReadDialog(dialog);
  }
  if (!HasButton(record, step.id)) {
    // The dialog has already left held_, or was never in it, so Run would not log it at the end;
    // it has to be logged here.
    log_.Dialog(record, "");
    return Fault(step, "the dialog has no button " + std::to_string(step.id));
  }
  log_.Dialog(record, std::to_string(step.id));
  PressButton(dialog, step.id);
  return Progress::Done;
}

// Leaves the dialog out of recorded_, so a later Answer, WaitDialog or Folder step still finds it
// as new. A dialog already held does not count here.
Robot::Progress Robot::DialogShot(const Step& step) {
  if (NewDialogs().empty()) return Progress::NotYet;
  std::string error;
  if (!SaveWindowsScreenshot(program_.VisibleWindows(), step.text, error)) return Fault(step, error);
  return Progress::Done;
}

// Being in recorded_ keeps the dialog from being dismissed as unexpected, and being in held_ keeps
// PressedDialogsClosed from waiting for it. Steps on the main window can therefore run while it
// stays open, until an Answer step takes it.
Robot::Progress Robot::WaitForDialog() {
  std::vector<HWND> dialogs = NewDialogs();
  if (dialogs.empty()) return Progress::NotYet;
  HWND dialog = dialogs.front();
  recorded_.insert(dialog);
  held_.push_back({dialog, ReadDialog(dialog)});
  return Progress::Done;
}

// May take several polls: the first to find a dialog stores it in folder_, and later ones carry on
// with the same dialog and `requests` until SelectFolder stops reporting NotYet. Success and
// failure both clear folder_, so the next Folder step looks for a new dialog.
Robot::Progress Robot::AnswerFolderDialog(const Step& step) {
  if (folder_.dialog == nullptr) {
    std::vector<HWND> dialogs = NewDialogs();
    if (dialogs.empty()) return Progress::NotYet;
    HWND dialog = dialogs.front();
    recorded_.insert(dialog);
    folder_ = {dialog, ReadDialog(dialog), 0};
    if (!IsFolderDialog(dialog)) {
      log_.Dialog(folder_.record, "");
      folder_ = {};
      return Fault(step, "the dialog is not a folder dialog");
    }
  }
  // The text "cancel" presses Cancel without selecting anything; with another text, OK is pressed
  // only once the folder is selected.
  int button = IDCANCEL;
  if (step.text != "cancel") {
    std::string error;
    const FolderSelection selection = SelectFolder(folder_.dialog, step.text, folder_.requests, error);
    if (selection == FolderSelection::NotYet) return Progress::NotYet;
    if (selection == FolderSelection::Failed) {
      log_.Dialog(folder_.record, "");
      folder_ = {};
      return Fault(step, error);
    }
    button = IDOK;
  }
  log_.Dialog(folder_.record, std::to_string(button));
  PressButton(folder_.dialog, button);
  // The dialog stays in recorded_, so from here on PressedDialogsClosed waits for it to go.
  folder_ = {};
  return Progress::Done;
}

Robot::Progress Robot::ActOnMainWindow(const Step& step) {
  HWND window = program_.MainWindow();
  // Only acting on a window races the start routine: a picture may be taken of a window whose
  // program is still busy (the share check's progress window never waits for input).
  if (window == nullptr || (!program_.HasStarted() && step.kind != StepKind::WindowShot)) return Progress::NotYet;
  HWND control = nullptr;
  if (step.kind == StepKind::Click || step.kind == StepKind::Select || step.kind == StepKind::Focus ||
      step.kind == StepKind::Type || step.kind == StepKind::Read || step.kind == StepKind::ClickAt ||
      step.kind == StepKind::Key || step.kind == StepKind::Press || step.kind == StepKind::ReadButton ||
      step.kind == StepKind::Mouse || step.kind == StepKind::MousePress || step.kind == StepKind::ClickCell ||
      step.kind == StepKind::ReadCell || step.kind == StepKind::WaitCurrent || step.kind == StepKind::HoverCell ||
      step.kind == StepKind::HoverButton) {
    control = FindControl(window, step.id);
    // A control that is not there yet is no fault: the step is tried again until the timeout.
    if (control == nullptr) return Progress::NotYet;
  }
  // What a picture or a read shows must be the state after the command under way: wait until
  // the program's window thread is free again (a modal box's loop answers too).
  if ((step.kind == StepKind::Screenshot || step.kind == StepKind::Read || step.kind == StepKind::ReadButton ||
       step.kind == StepKind::ReadCell || step.kind == StepKind::ClickCell) &&
      !Answers(window))
    return Progress::NotYet;
  std::string error;
  switch (step.kind) {
    case StepKind::WaitWindow: break;
    case StepKind::Click: ClickControl(control); break;
    case StepKind::Command: SendCommand(window, step.id); break;
    case StepKind::Select:
      if (!SelectEntry(control, step.number, error)) return Fault(step, error);
      break;
    case StepKind::Focus:
      if (!GiveFocus(control, error)) return Fault(step, error);
      break;
    case StepKind::Type: TypeText(control, step.text); break;
    case StepKind::Screenshot:
      if (!SaveScreenshot(window, step.text, error)) return Fault(step, error);
      break;
    case StepKind::WindowShot:
      if (!SaveWindowsScreenshot({window}, step.text, error)) return Fault(step, error);
      // A dialog that came up meanwhile may cover the window in the picture.
      if (!NewDialogs().empty()) return Fault(step, "a dialog came up while the picture was taken");
      break;
    case StepKind::Close: SendClose(window); break;
    case StepKind::ClickAt: ClickAt(control, step.number, step.second); break;
    case StepKind::Key: PressKey(control, step.number); break;
    case StepKind::Press:
      if (!PressToolbarButton(control, step.number, error)) return Fault(step, error);
      break;
    case StepKind::ReadButton: {
      ControlState state;
      if (!ReadToolbarButton(control, step.number, state, error)) return Fault(step, error);
      log_.Event({"control", std::to_string(step.number), state.shown ? "shown" : "hidden",
                  state.enabled ? "enabled" : "disabled", state.text});
      break;
    }
    case StepKind::Mouse:
      if (!ClickWithMouse(control, MiddleOf(control), step.number, error)) return Fault(step, error);
      break;
    // Here `number` is the button and `second` the count of clicks, while Mouse takes its count
    // from `number`.
    case StepKind::MousePress: {
      POINT middle;
      if (!ToolbarButtonMiddle(control, step.number, middle, error) ||
          !ClickWithMouse(control, middle, step.second, error))
        return Fault(step, error);
      break;
    }
    case StepKind::Keyboard:
      if (!PressKeyOnKeyboard(window, step.number, step.second, error)) return Fault(step, error);
      break;
    case StepKind::WaitFocus: {
      // Real keys are handled after the step that pressed them: wait for the focus to arrive.
      const int focused = FocusedControl(window);
      if (focused != step.id) return Progress::NotYet;
      log_.Event({"focus", std::to_string(focused)});
      break;
    }
    case StepKind::Read: {
      const ControlState state = ReadControl(control);
      log_.Event({"control", std::to_string(step.id), state.shown ? "shown" : "hidden",
                  state.enabled ? "enabled" : "disabled", state.text});
      break;
    }
    case StepKind::ClickCell: {
      POINT middle;
      if (!GridCellMiddle(control, step.number, step.second, middle, error)) return Fault(step, error);
      ClickAt(control, middle.x, middle.y);
      break;
    }
    case StepKind::ReadCell: {
      GridCellState cell;
      if (!ReadGridCell(control, step.number, step.second, cell, error)) return Fault(step, error);
      log_.Event({"cell", std::to_string(step.number), std::to_string(step.second), std::to_string(cell.area.left),
                  std::to_string(cell.area.top), std::to_string(cell.area.right), std::to_string(cell.area.bottom),
                  cell.text});
      break;
    }
    case StepKind::WaitCurrent: {
      int row = 0, column = 0;
      if (!ReadCurrentCell(control, row, column, error)) return Fault(step, error);
      // Another current cell only means waiting longer, whereas a failed read ends the run.
      if (row != step.number || column != step.second) return Progress::NotYet;
      log_.Event({"current", std::to_string(row), std::to_string(column)});
      break;
    }
    case StepKind::HoverCell:
    case StepKind::HoverButton: {
      POINT middle;
      const bool found = step.kind == StepKind::HoverCell
                             ? GridCellMiddle(control, step.number, step.second, middle, error)
                             : ToolbarButtonMiddle(control, step.number, middle, error);
      if (!found) return Fault(step, error);
      // The pointer rests there; only what else moves it is undone.
      POINT there = middle, now = {};
      ClientToScreen(control, &there);
      if ((!GetCursorPos(&now) || now.x != there.x || now.y != there.y) && !MovePointer(control, middle, error))
        return Fault(step, error);
      std::string text;
      // A text equal to the last one logged is taken for the earlier tooltip still showing. Hover
      // steps that follow each other must therefore lead to different texts.
      if (!VisibleTooltipText(program_.VisibleWindows(), text) || text == lastTooltip_) return Progress::NotYet;
      lastTooltip_ = text;
      log_.Event({"tooltip", text});
      break;
    }
    case StepKind::Answer:
    case StepKind::WaitDialog:
    case StepKind::Folder:
    case StepKind::DialogShot:
    case StepKind::Wait:
    case StepKind::WaitFile: break;  // not window steps
  }
  return Progress::Done;
}

Robot::Progress Robot::Fault(const Step& step, const std::string& what) {
  log_.Event({"error", "line " + std::to_string(step.line) + " (" + step.source + "): " + what});
  return Progress::Failed;
}

// No flag marks a dialog as pressed; it follows from being in recorded_ but neither held nor the
// folder dialog in progress. A window that is destroyed or merely hidden counts as closed.
bool Robot::PressedDialogsClosed() {
  for (HWND dialog : recorded_) {
    const bool held = std::ranges::any_of(held_, [&](const HeldDialog& h) { return h.window == dialog; });
    if (!held && dialog != folder_.dialog && IsWindow(dialog) && IsWindowVisible(dialog)) return false;
  }
  return true;
}

std::vector<HWND> Robot::NewDialogs() {
  // Windows can give a destroyed window's handle value to a new one. Were old values kept, a new
  // dialog could be passed over as already known.
  std::erase_if(recorded_, [](HWND dialog) { return !IsWindow(dialog); });
  std::vector<HWND> fresh;
  for (HWND dialog : program_.VisibleDialogs()) {
    if (!recorded_.contains(dialog)) fresh.push_back(dialog);
  }
  return fresh;
}

void Robot::DismissUnexpectedDialogs() {
  for (HWND dialog : NewDialogs()) {
    // Recorded before the press, so the next poll does not find it as new and press it a second
    // time.
    recorded_.insert(dialog);
    DialogRecord record = ReadDialog(dialog);
    int button = DismissButton(record);
    log_.Dialog(record, "unexpected:" + std::to_string(button));
    PressButton(dialog, button);
    // The run goes on after this; only its result is settled, unless an earlier failure has set
    // it.
    Fail(kUnexpectedDialog);
  }
}

// Run leaves its loop after this call but still logs the dialogs held open, the exit code and the
// steps left.
void Robot::GiveUp(ExitCode reason) {
  Fail(reason);
  program_.Kill();
  log_.Event({"killed"});
}

void Robot::Fail(ExitCode reason) {
  // Later reasons are dropped: after an unexpected dialog, a timeout with steps left still returns
  // kUnexpectedDialog.
  if (result_ == kSucceeded) result_ = reason;
}

}  // namespace uirobot
