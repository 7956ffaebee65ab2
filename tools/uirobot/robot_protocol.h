// What uirobot.exe and the tests that run it agree on: the exit codes, the log's field
// escaping and the Windows command-line quoting both sides use to start a program.
//
// Log: UTF-8, one event a line, fields separated by TAB:
//   dialog  title  text  buttons  icon  pressed
//   step    line   source          (a script step has run)
//   start   command line
//   control id  shown|hidden  enabled|disabled  text   (a `read` step; `readbutton`: the command id)
//   focus   id                     (a `waitfocus` step: the control that has the focus)
//   window  title  class           (a visible top-level window of the program, logged once)
//   error   text
//   timeout <step under way> | killed | stepsleft n | exit code
// Backslash, CR, LF and TAB inside a field are written as \\ \r \n \t. The buttons field
// holds "id:caption" items joined by '|' (JoinButtons), each caption escaped the same way
// and its '|' written as \|, before the field itself is escaped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace uirobot {

// The robot's exit code. When several faults happen, the first one decides.
enum ExitCode : int {
  kSucceeded = 0,          // every step ran, no unexpected dialog, the program ended
  kCannotRun = 1,          // bad arguments, a bad script, the program could not start
  kStepsLeft = 2,          // the program ended before every step had run
  kUnexpectedDialog = 3,   // a dialog came while no `answer` step waited for it
  kTimedOut = 4,           // no step could be done within the timeout; the program was killed
  kStepFailed = 5,         // a step could not be done (no such button, bad index); killed
};

// Exit code the robot gives a program it kills.
inline constexpr unsigned kKilledExitCode = 999;

using Button = std::pair<int, std::string>;  // id, caption

std::string EscapeField(std::string_view text);
std::string UnescapeField(std::string_view text);
std::string JoinButtons(const std::vector<Button>& buttons);
std::vector<Button> SplitButtons(std::string_view field);
// Splits a log line into its fields, unescaped.
std::vector<std::string> SplitLogLine(std::string_view line);
// Joins fields into a log line (without the line end), escaping each.
std::string JoinLogLine(const std::vector<std::string>& fields);

}  // namespace uirobot
