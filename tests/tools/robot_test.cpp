// The UI robot driving robot_target.exe: what it records, what it presses, and how a run
// ends when the script and the program disagree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/support/robot.h"
#include "tests/support/test_files.h"
#include "tests/tools/robot_target.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Contains;
using namespace robot_target;

using Buttons = std::vector<std::pair<int, std::string>>;

// Each test runs the target with a folder of its own and reads back there what the program wrote.
// RobotRun tells the robot's side: exit codes, events, dialogs and controls. Comparing the two
// shows that a step was not only sent but reached the program.
class RobotTest : public ::testing::Test {
 protected:
  RobotRun Run(std::vector<std::string> arguments, const std::vector<std::string>& script, int timeoutSeconds = 30) {
    RobotOptions options;
    options.arguments = std::move(arguments);
    options.folder = folder_.path();
    options.timeoutSeconds = timeoutSeconds;
    return RunWithRobot("robot_target.exe", script, options);
  }
  // Lines the target appended to one of its files.
  std::vector<std::string> Lines(const char* file) {
    std::vector<std::string> lines;
    std::string text = ReadWholeFile(folder_.path() + file);
    // Only lines ended by a newline count: "1 6\n2 7\n" gives "1 6" and "2 7", and an unfinished
    // last line is dropped.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }

  TempFolder folder_;
};

// One message box and what is expected of it: flags go to the target, answer to the script.
// Buttons are compared in order, by id and label, and pressed is the id the answer stands for.
struct BoxCase {
  UINT flags;
  const char* answer;
  Buttons buttons;
  const char* icon;
  int pressed;
};

// The answers name a button, in capitals or not, or give its number, as "answer 5" for Ignore. The
// last row also fixes the exit code expected below, so a row added after it changes that.
const BoxCase kBoxCases[] = {
    {MB_YESNO | MB_ICONQUESTION, "answer Yes", {{6, "&Yes"}, {7, "&No"}}, "question", IDYES},
    {MB_YESNOCANCEL | MB_ICONWARNING, "answer no", {{6, "&Yes"}, {7, "&No"}, {2, "Cancel"}}, "warning", IDNO},
    {MB_OK | MB_ICONINFORMATION, "answer OK", {{1, "OK"}}, "information", IDOK},
    {MB_OKCANCEL | MB_ICONERROR, "answer Cancel", {{1, "OK"}, {2, "Cancel"}}, "error", IDCANCEL},
    {MB_RETRYCANCEL, "answer Retry", {{4, "&Retry"}, {2, "Cancel"}}, "none", IDRETRY},
    {MB_ABORTRETRYIGNORE | MB_ICONERROR, "answer 5", {{3, "&Abort"}, {4, "&Retry"}, {5, "&Ignore"}}, "error", IDIGNORE},
};

// All rows go through one run: row i becomes the target's box i + 1, which ties the title, the
// text and the line in answers.txt to it.
TEST_F(RobotTest, AnswersEachMessageBoxAndRecordsWhatItShowed) {
  std::vector<std::string> arguments = {"boxes"};
  // The comment and the empty line take up no box, so the answers still match the boxes one to
  // one.
  std::vector<std::string> script = {"# one answer a box", ""};
  for (const BoxCase& box : kBoxCases) {
    arguments.push_back(std::to_string(box.flags));
    script.push_back(box.answer);
  }
  RobotRun run = Run(arguments, script);

  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  // Stops the test on a mismatch, since the loop reads run.dialogs[i] for each row.
  ASSERT_EQ(run.dialogs.size(), std::size(kBoxCases)) << run.log;
  std::vector<std::string> answered;
  for (size_t i = 0; i < std::size(kBoxCases); ++i) {
    const BoxCase& box = kBoxCases[i];
    const RobotDialog& dialog = run.dialogs[i];
    int n = static_cast<int>(i) + 1;
    SCOPED_TRACE(box.answer);
    EXPECT_EQ(dialog.title, BoxTitle(n));
    EXPECT_EQ(dialog.text, BoxText(n));
    EXPECT_EQ(dialog.buttons, box.buttons);
    EXPECT_EQ(dialog.icon, box.icon);
    EXPECT_EQ(dialog.pressed, std::to_string(box.pressed));
    answered.push_back(std::to_string(n) + " " + std::to_string(box.pressed));
  }
  EXPECT_THAT(Lines(kAnswersFile), ElementsAreArray(answered));  // the program got each answer
  // The target exits with its last answer, 5 for IDIGNORE, and the robot's events show the same
  // number.
  EXPECT_EQ(run.programExitCode, IDIGNORE);
  EXPECT_THAT(run.events, Contains("exit\t5"));
}

TEST_F(RobotTest, DismissesDialogsNobodyAnswersAndSaysSo) {
  // Cancel where there is one, else No, else OK, else the first button.
  RobotRun run = Run({"boxes", std::to_string(MB_YESNOCANCEL), std::to_string(MB_YESNO), std::to_string(MB_OK),
                      std::to_string(MB_ABORTRETRYIGNORE)},
                     {});

  // The run goes on past an unexpected dialog: all four boxes are dismissed, and the exit code
  // still reports it.
  EXPECT_EQ(run.robotExitCode, uirobot::kUnexpectedDialog) << run.log;
  std::vector<std::string> pressed;
  for (const RobotDialog& dialog : run.dialogs) pressed.push_back(dialog.pressed);
  EXPECT_THAT(pressed, ElementsAre("unexpected:2", "unexpected:7", "unexpected:1", "unexpected:3"));
  EXPECT_THAT(Lines(kAnswersFile), ElementsAre("1 2", "2 7", "3 1", "4 3"));
}

TEST_F(RobotTest, GivesUpWhenTheDialogLacksTheButton) {
  // OK is button 1, while a Yes/No box has only 6 and 7.
  RobotRun run = Run({"boxes", std::to_string(MB_YESNO | MB_ICONQUESTION)}, {"answer OK"});

  EXPECT_EQ(run.robotExitCode, uirobot::kStepFailed) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u);
  // Nothing was pressed, so the program would go on waiting; the robot kills it, and the exit code
  // is the one the robot gave it.
  EXPECT_EQ(run.dialogs[0].pressed, "");
  EXPECT_THAT(run.events, Contains(HasSubstr("line 1 (answer OK): the dialog has no button 1")));
  EXPECT_THAT(run.events, Contains("killed"));
  EXPECT_EQ(run.programExitCode, static_cast<int>(uirobot::kKilledExitCode));
}

TEST_F(RobotTest, ReportsStepsLeftWhenTheProgramEndsFirst) {
  RobotRun run = Run({"boxes", std::to_string(MB_OK)}, {"answer OK", "answer Yes", "close"});

  EXPECT_EQ(run.robotExitCode, uirobot::kStepsLeft) << run.log;
  // Three steps but one box: the first answer is used, "answer Yes" and "close" are left.
  EXPECT_THAT(run.events, Contains("stepsleft\t2"));
  EXPECT_EQ(run.programExitCode, IDOK);
}

TEST_F(RobotTest, KillsAProgramThatHangsAtTheTimeout) {
  DWORD started = GetTickCount();
  // The hang mode opens no window, so waitwindow cannot finish and the 3-second limit ends the
  // run.
  RobotRun run = Run({"hang"}, {"waitwindow"}, 3);

  EXPECT_EQ(run.robotExitCode, uirobot::kTimedOut) << run.log;
  // This is the whole list, in order. The step that timed out still counts as left, hence the 1.
  EXPECT_THAT(run.events, ElementsAre(HasSubstr("start\t"), "timeout\tline 1 (waitwindow)", "killed", "exit\t999",
                                          "stepsleft\t1"));
  // Far below the robot's default of a minute, whatever the machine's load.
  EXPECT_LT(GetTickCount() - started, 45000u);
}

TEST_F(RobotTest, RefusesABadScriptBeforeStartingTheProgram) {
  RobotRun run = Run({"boxes", std::to_string(MB_OK)}, {"answer OK", "press 5"});

  EXPECT_EQ(run.robotExitCode, uirobot::kCannotRun) << run.log;
  EXPECT_THAT(run.events, ElementsAre("error\tscript line 2: cannot read \"press 5\""));
  EXPECT_FALSE(PathExists(folder_.path() + kAnswersFile));
}

TEST_F(RobotTest, StepsReachTheWindowsHandlersInOrder) {
  std::string shot = folder_.path() + "shot.bmp";
  // The handler of command 201 blocks until its question is answered, so the robot has to go on to
  // "answer Yes" without waiting for the command to finish. The screenshot comes before close,
  // while the window is still there.
  RobotRun run = Run({"window"}, {"waitwindow",
                                  "focus 103",
                                  "type 103 Texto con acentuación: ñ",
                                  "type 104 varias líneas",
                                  "select 102 2",
                                  "select 105 1",
                                  "click 101",
                                  "command 200",
                                  "command 201",
                                  "answer Yes",
                                  "screenshot " + shot,
                                  "close"});

  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  // Each typed text gives one "change" line, not one for each character. Selections count from 0,
  // so 2 is "tres". Of the two edit controls only 103 records its focus.
  EXPECT_THAT(Lines(kEventsFile), ElementsAre("focus 103", "change 103 Texto con acentuación: ñ",
                                              "change 104 varias líneas", "select 102 2 tres", "select 105 1 dos",
                                              "click 101", "command 200", "save 6"));
  ASSERT_EQ(run.dialogs.size(), 1u);
  EXPECT_EQ(run.dialogs[0].text, kSaveQuestion);
  EXPECT_EQ(run.dialogs[0].icon, "question");
  EXPECT_EQ(run.programExitCode, 0);

  const RECT& painted = kPaintedArea;
  // The middle of the painted area is (260, 60). The point checked next, (320, 25), lies to the
  // right of it and above the pad, where the window's background shows.
  EXPECT_EQ(BmpPixel(shot, (painted.left + painted.right) / 2, (painted.top + painted.bottom) / 2), kPaintedColour);
  EXPECT_EQ(BmpPixel(shot, painted.right + 20, painted.top + 5), GetSysColor(COLOR_BTNFACE));
}

TEST_F(RobotTest, FailsASelectionOutsideTheList) {
  // The valid indexes are 0 to 2, so 3 is the first one outside.
  RobotRun run = Run({"window"}, {"select 102 3", "close"});

  EXPECT_EQ(run.robotExitCode, uirobot::kStepFailed) << run.log;
  EXPECT_THAT(run.events, Contains(HasSubstr("control 102 has 3 entries, none with index 3")));
}

TEST_F(RobotTest, ReadsWhatControlsShow) {
  // Control 101 is read before and after command 203, which disables it and hides the list box, so
  // the same id gives two states.
  RobotRun run = Run({"window"}, {"type 103 Año", "select 102 1", "read 103", "read 102", "read 101", "command 203",
                                  "read 101", "read 105", "close"});

  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  std::vector<std::string> seen;
  for (const RobotControl& control : run.controls) {
    seen.push_back(std::to_string(control.id) + (control.shown ? " shown" : " hidden") +
                   (control.enabled ? " enabled " : " disabled ") + control.text);
  }
  // Hidden and disabled are separate: the list box is hidden but still enabled, and its empty text
  // leaves the space at the end.
  EXPECT_THAT(seen, ElementsAre("103 shown enabled Año", "102 shown enabled dos", "101 shown enabled Aceptar",
                                "101 shown disabled Aceptar", "105 hidden enabled "));
}

TEST_F(RobotTest, ClicksAtAPointAndPressesKeysInAControl) {
  // The point counts from the pad's own corner, not the window's. Keys are given by name or by
  // virtual-key code: Down is 40, pageup 33, and 65 is the A key.
  RobotRun run = Run({"window"}, {"clickat 107 12 34", "key 107 Down", "key 107 pageup", "key 107 65", "close"});

  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  EXPECT_THAT(Lines(kEventsFile), ElementsAre("down 12 34", "up 12 34", "keydown 40", "keyup 40", "keydown 33",
                                              "keyup 33", "keydown 65", "keyup 65"));
}

TEST_F(RobotTest, PressesToolbarButtonsAndReadsThem) {
  // Pressing 301 passes as a step but has no effect; the presses of 300 around it show that the
  // toolbar worked before and after.
  RobotRun run = Run({"window"}, {"readbutton 106 300", "readbutton 106 301", "press 106 300", "press 106 301",
                                  "press 106 300", "close"});

  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  std::vector<std::string> seen;
  for (const RobotControl& button : run.controls) {
    seen.push_back(std::to_string(button.id) + (button.shown ? " shown" : " hidden") +
                   (button.enabled ? " enabled " : " disabled ") + button.text);
  }
  EXPECT_THAT(seen, ElementsAre("300 shown enabled Uno", "301 shown disabled Dos"));
  EXPECT_THAT(Lines(kEventsFile), ElementsAre("toolbar 300", "toolbar 300")) << "a disabled button does nothing";
}

TEST_F(RobotTest, ClicksAndTypesWithTheRealMouseAndKeyboard) {
  RobotRun run = Run({"window"}, {"mouse 107 2", "mousepress 106 300 1", "mousepress 106 301 1", "focus 107",
                                  "waitfocus 107", "keyboard Shift+Down", "keyboard Ctrl+Shift+a", "wait 300", "close"});

  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  // A mouse step without a point hits the middle: the pad is 150 by 80, which gives "75 40".
  const std::string middle = std::to_string((kPadArea.right - kPadArea.left) / 2) + " " +
                             std::to_string((kPadArea.bottom - kPadArea.top) / 2);
  // Shift (16) goes down before Ctrl (17) although the script writes Ctrl first, and they come up
  // in reverse order around the A key (65).
  EXPECT_THAT(Lines(kEventsFile),
              ElementsAre("down " + middle, "up " + middle, "down " + middle, "up " + middle, "toolbar 300",
                          "keydown 16", "keydown 40", "keyup 40", "keyup 16", "keydown 16", "keydown 17", "keydown 65",
                          "keyup 65", "keyup 17", "keyup 16"))
      << "two clicks, the disabled toolbar button does nothing, the keys with Shift and Ctrl around them";
  EXPECT_THAT(run.focused, ElementsAre(kPad));
}

TEST_F(RobotTest, ClicksWhileADialogIsLeftOpenReachNothingItsOwnerHolds) {
  // The question belongs to the window, which it disables: the real mouse cannot reach the
  // window's toolbar until the question is answered.
  RobotRun run = Run({"window"}, {"command 201", "waitdialog", "mousepress 106 300 2", "wait 300", "answer No",
                                  "mousepress 106 300 1", "wait 300", "close"});

  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  // Three clicks are aimed at the button but one is recorded: the two made during the question are
  // lost, not delivered after it.
  EXPECT_THAT(Lines(kEventsFile), ElementsAre("save 7", "toolbar 300"));
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, kSaveQuestion);
  EXPECT_EQ(run.dialogs[0].pressed, "7");
}

TEST_F(RobotTest, FailsOnAButtonTheToolbarLacks) {
  RobotRun run = Run({"window"}, {"press 106 999", "close"});

  EXPECT_EQ(run.robotExitCode, uirobot::kStepFailed) << run.log;
  EXPECT_THAT(run.events, Contains(HasSubstr("the toolbar has no button 999")));
}

TEST_F(RobotTest, RefusesKeysAndClicksItCannotMake) {
  // Keys are held only by the real keyboard, and only Ctrl, Shift and Alt; a mouse step clicks at
  // least once.
  for (const char* step : {"key 107 Shift+Down", "keyboard Win+Down", "keyboard Ctrl+", "keyboard Ctrl+Shift",
                           "mouse 107 0", "mousepress 106 300 0"}) {
    RobotRun run = Run({"window"}, {step, "close"});
    EXPECT_EQ(run.robotExitCode, uirobot::kCannotRun) << run.log;
    EXPECT_THAT(run.events, ElementsAre("error\tscript line 1: cannot read \"" + std::string(step) + "\""));
  }
}

TEST_F(RobotTest, ChoosesAFolderInTheFolderDialogOrCancelsIt) {
  // CreateDirectoryW makes one level only, so the parent comes first.
  MakeFolder("C:\\Datos");
  MakeFolder("C:\\Datos\\Año 2026");
  RobotRun run = Run({"window"}, {"command 202", "folder C:\\Datos\\Año 2026", "command 202", "folder cancel",
                                  "command 202", "folder C:\\windows", "close"});

  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  // Cancelling leaves the path empty, which gives "folder " alone.
  EXPECT_THAT(Lines(kEventsFile), ElementsAre("folder C:\\Datos\\Año 2026", "folder ", "folder C:\\windows"));
  ASSERT_EQ(run.dialogs.size(), 3u);
  EXPECT_EQ(run.dialogs[0].pressed, "1");
  EXPECT_EQ(run.dialogs[1].pressed, "2");
  // These folders lie outside folder_, whose destructor would not take them away.
  RemoveTree("C:\\Datos");
}

TEST_F(RobotTest, RefusesToAnswerAMessageBoxAsAFolderDialog) {
  // Command 201 opens a message box, so the folder step meets the wrong kind of dialog and has to
  // fail.
  RobotRun run = Run({"window"}, {"command 201", "folder C:\\windows"});

  EXPECT_EQ(run.robotExitCode, uirobot::kStepFailed) << run.log;
  EXPECT_THAT(run.events, Contains(HasSubstr("not a folder dialog")));
}

}  // namespace
