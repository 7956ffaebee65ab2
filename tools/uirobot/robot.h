// Runs a script's steps against a watched program, recording every dialog it shows.
//
// - Steps run in order; each waits (polling every 50 ms) until it can be done: a dialog for
//   `answer`, the main window or the named control for the others, the time for `wait`.
// - A step starts only once every dialog the robot pressed has closed.
// - A dialog that becomes visible while the step under way is not `answer`, `waitdialog`,
//   `folder`, `wait`, `waitfile` or `dialogshot` is unexpected: it is recorded and dismissed
//   (DismissButton). A dialog that comes during a `wait` or `waitfile` is left for the step after
//   it; one that `waitdialog` took
//   stays open until an `answer` presses it.
// - The run ends when the program ends. When no step could be done for the timeout, or a step
//   fails, the program is killed.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "tools/uirobot/robot_log.h"
#include "tools/uirobot/robot_protocol.h"
#include "tools/uirobot/script.h"
#include "tools/uirobot/watched_process.h"

namespace uirobot {

class Robot {
 public:
  Robot(WatchedProcess& program, RobotLog& log, std::vector<Step> steps, DWORD timeoutMilliseconds);
  ExitCode Run();

 private:
  enum class Progress { NotYet, Done, Failed };

  Progress Attempt(const Step& step);
  Progress Answer(const Step& step);
  Progress WaitForDialog();
  Progress AnswerFolderDialog(const Step& step);
  Progress DialogShot(const Step& step);
  Progress ActOnMainWindow(const Step& step);
  Progress Fault(const Step& step, const std::string& what);
  bool PressedDialogsClosed();
  std::vector<HWND> NewDialogs();
  void DismissUnexpectedDialogs();
  // Logs each visible top-level window of the program once, dialogs included, so that a test
  // can tell that a program showed none.
  void LogNewWindows();
  void GiveUp(ExitCode reason);
  void Fail(ExitCode reason);

  WatchedProcess& program_;
  RobotLog& log_;
  std::vector<Step> steps_;
  DWORD timeout_;
  struct HeldDialog {
    HWND window;
    DialogRecord record;
  };

  struct FolderDialogUnderWay {
    HWND dialog = nullptr;
    DialogRecord record;
    int requests = 0;  // selections asked of its tree so far
  };

  std::set<HWND> windowsSeen_;
  std::set<HWND> recorded_;  // dialogs seen (logged and pressed, or held), while they exist
  std::vector<HeldDialog> held_;  // dialogs `waitdialog` left open, oldest first
  FolderDialogUnderWay folder_;  // the folder dialog the step under way is answering
  std::string lastTooltip_;  // the text of the tooltip logged last
  bool stepBegun_ = false;
  DWORD stepBegan_ = 0;
  ExitCode result_ = kSucceeded;
};

}  // namespace uirobot
