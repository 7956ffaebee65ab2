// Runs a program under tools/uirobot.exe, the way end-to-end tests drive the real programs,
// and returns what the robot saw. Script steps are those of tools/uirobot/script.h, e.g.
//
//   RobotRun run = RunWithRobot("Tsl110_USD.exe", {"answer Yes", "answer OK"});
//   ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
//   EXPECT_EQ(run.dialogs[0].text, "¿Desea ...?");
//
// The robot, the program and this test share the test's Wine prefix and display.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/uirobot/robot_protocol.h"

struct RobotDialog {
  std::string title;
  std::string text;
  std::vector<std::pair<int, std::string>> buttons;  // id, caption, in the dialog's order
  std::string icon;     // error, information, question, warning, none, unknown
  std::string pressed;  // "6", "unexpected:2", or "" when the robot pressed nothing
};

// What a `read` step saw (a `readbutton` step: the toolbar button's, its command id as id).
struct RobotControl {
  int id = 0;
  bool shown = false;
  bool enabled = false;
  std::string text;
};

// What a `readcell` step saw: where the grid draws the cell (empty when not shown), its text.
struct RobotCell {
  int row = 0, column = 0;
  RECT area = {};
  std::string text;
};

struct RobotRun {
  int robotExitCode = -1;    // a uirobot::ExitCode; -1 when the robot itself did not end
  int programExitCode = -1;  // -1 when the log has no exit line
  std::vector<RobotDialog> dialogs;
  std::vector<RobotControl> controls;  // in the order read
  std::vector<int> focused;  // what each `waitfocus` step saw: a control id
  std::vector<RobotCell> cells;  // what each `readcell` step saw
  std::vector<std::pair<int, int>> current;  // what each `waitcurrent` step saw: row, column
  std::vector<std::string> tooltips;  // what each `hovercell` or `hoverbutton` step saw
  std::vector<std::string> windows;  // each visible top-level window seen, dialogs too: "title (class)"
  std::vector<std::string> events;  // every other log line, fields unescaped and joined by TAB
  std::string log;                  // the whole log, for failure messages
};

struct RobotOptions {
  std::vector<std::string> arguments;  // the program's arguments
  std::string folder;                  // its current folder; empty: its own folder
  int timeoutSeconds = 60;             // the robot's longest wait for one step (or the end)
};

// `program` is a path, or a file name of the programs folder (ProgramsFolder()).
RobotRun RunWithRobot(const std::string& program, const std::vector<std::string>& script,
                      const RobotOptions& options = {});

// Pixel (x, y) of a 24-bit BMP file, (0, 0) the top left; CLR_INVALID when the file is not
// one or the point lies outside.
COLORREF BmpPixel(const std::string& path, int x, int y);
