// Who starts the next program. An elevated program (every process is one under Wine) has the
// desktop shell start the main program, whatever its manifest asks for, so that it runs with
// the user's ordinary rights; without a shell it does not start it. The share check, ours, it
// starts itself, handing its rights on. The start probe records which process started it.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "common/change_record.h"
#include "common/path_text.h"
#include "common/program_start.h"
#include "common/settings_file.h"
#include "common/unattended_run.h"
#include "tests/release/start_probe_record.h"
#include "tests/support/change_record_file.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/stand_in.h"
#include "tests/support/test_files.h"
#include "type_changer/frmTipoInst.h"
#include "ui/message_box.h"

namespace {

using ::testing::HasSubstr;
using Texts = std::vector<std::string>;

constexpr const char* kShell = "explorer.exe";

class ProgramStart : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a missing shell is reported as such
  // and not as a wrong parent process.
  void SetUp() override {
    ASSERT_TRUE(RunsElevated()) << "these cases need an elevated process, as Wine's are";
    ASSERT_TRUE(DesktopShellAnswers()) << "no desktop shell in this prefix";
  }
  TempFolder folder_;
};

TEST_F(ProgramStart, TheMainProgramThroughTheShellWhateverItsManifestAsksAndTheShareCheckDirectly) {
  // Each case has a path of its own under the one temporary folder. Starts are looked up by path
  // and must come to exactly one, so two cases sharing a path would spoil each other's count.
  const struct Case {
    const char* name;
    std::string path;
    bool asksForAdministrator;
    bool suiteProgram;  // started with StartSuiteProgram
    bool throughShell;
  } cases[] = {
      {"the main program", folder_.path() + "Tessa110.exe", false, false, true},
      // Anybody who may write in the program folder could put it there.
      {"a main program asking for administrator rights", folder_.path() + "Admin\\Tessa110.exe", true, false, true},
      {"the share check", folder_.path() + "Lib\\Tsl110_RedXP.exe", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceProbe(c.path, c.asksForAdministrator);
    ASSERT_TRUE(c.suiteProgram ? StartSuiteProgram(c.path) : StartProgram(c.path));
    const std::vector<ProbeStart> starts = WaitForProbeStarts(c.path);
    ASSERT_EQ(starts.size(), 1u);
    if (c.throughShell) {
      EXPECT_TRUE(EqualsIgnoringCase(starts[0].parentName, kShell)) << starts[0].parentName;
    } else {
      // A direct start makes this very process the parent, so its id can be compared. For a start
      // through the shell only the parent's name is checked.
      EXPECT_EQ(starts[0].parent, GetCurrentProcessId()) << starts[0].parentName;
    }
    // Either way in its own folder.
    EXPECT_TRUE(EqualsIgnoringCase(starts[0].folder, RemoveTrailingBackslash(FolderOf(c.path)))) << starts[0].folder;
  }
}

// A desktop whose shell does not answer (another shell, a service's desktop): the main program
// is not started at all, and the user is told to start it from its shortcut, in the record too.
TEST_F(ProgramStart, WithoutADesktopShellTheMainProgramIsNotStartedAndTheUserIsTold) {
  int asked = 0;
  // Stands in for a shell that does not answer: it counts the request and reports failure,
  // whatever the path.
  SetDesktopShellStartFunction([&](const std::string&) {
    ++asked;
    return false;
  });
  TempFolder records;
  ASSERT_EQ(StartChangeRecord(records.path() + "bitacora.txt", "prueba"), "");
  WatchMessages();
  ScriptedMessageBoxes boxes;
  // Built up inside the loop because the text holds the path, which differs between the two
  // passes, and compared with the boxes shown once both are done.
  Texts expected;
  for (const bool asksForAdministrator : {false, true}) {
    SCOPED_TRACE(asksForAdministrator ? "asking for administrator rights" : "asking for nothing");
    const std::string path = folder_.path() + (asksForAdministrator ? "Admin\\" : "") + "Tessa110.exe";
    PlaceProbe(path, asksForAdministrator);

    EXPECT_FALSE(StartProgram(path));

    // An empty list right after the call would prove little, since a started probe might not have
    // written its record yet. Waiting first makes the absence mean something.
    WaitForStandInsToEnd();
    EXPECT_TRUE(ProbeStarts(path).empty()) << "started by " << ProbeStarts(path)[0].parentName;
    expected.push_back("No se inició " + path +
                       ": un programa que se ejecuta como administrador solo lo inicia a través del escritorio de "
                       "Windows, y el escritorio no respondió.\r\nInicie Tessaline desde su acceso directo.");
  }
  // The function captures the local counter by reference, so it must be taken out before the test
  // returns; a later start would otherwise call into a dead stack frame.
  SetDesktopShellStartFunction(nullptr);
  ui::SetMessageObserver(nullptr);
  EndChangeRecord();
  // One request for each pass: the shell was also asked for the program that wants administrator
  // rights, and its refusal led to no other way of starting it.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(boxes.Texts(), expected);
  for (const ShownMessage& shown : boxes.shown())
    EXPECT_EQ(shown.flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK)) << shown.text;
  const Texts recorded = ReadChangeRecord(records.path() + "bitacora.txt").Messages();
  // Fatal, because the next line indexes the second message.
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_THAT(recorded[1], HasSubstr("Inicie Tessaline desde su acceso directo."));
}

// The replacement returns true without starting anything, so StartProgram reports success. A real
// probe is still placed at the path: had the ordinary start run as well, it would have left a
// record.
TEST_F(ProgramStart, AReplacedStarterStillSeesEveryStart) {
  std::vector<std::string> started;
  SetProgramStartFunction([&](const std::string& path) {
    started.push_back(path);
    return true;
  });
  const std::string path = folder_.path() + "Tessa110.exe";
  PlaceProbe(path);
  EXPECT_TRUE(StartProgram(path));
  SetProgramStartFunction(nullptr);
  EXPECT_EQ(started, std::vector<std::string>{path});
  WaitForStandInsToEnd();
  EXPECT_TRUE(ProbeStarts(path).empty());
}

// The three elevated programs run for real: each hands the main program to the shell.
class ElevatedProgramsHandOver : public ::testing::Test {
 protected:
  // The same cleanup runs before and after each test. The destructor also runs when a fatal
  // assertion ends the body early, so settings written by Record do not stay behind.
  ElevatedProgramsHandOver() { RemoveInstallationTraces(); }
  ~ElevatedProgramsHandOver() override { RemoveInstallationTraces(); }

  // Both locations name the same temporary folder, so the program and its database are set up as
  // being in one place.
  void Record(const std::string& type) const {
    WriteIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad", type, false);
    WriteIniValue("Tessa110.ina", "Tessa110", "Ubicacion", folder(), false);
    WriteIniValue("Tessa110.ina", "Base de Datos", "Ubicacion", folder(), false);
  }
  // The checks are not fatal: after a failed run the caller still goes on to look at the probe's
  // starts, and the robot's log is printed with the failure.
  static void Run(const char* program, const std::vector<std::string>& script) {
    const RobotRun run = RunWithRobot(program, script);
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    EXPECT_TRUE(run.dialogs.empty()) << run.log;
  }
  const std::string& folder() const { return root_.path(); }
  std::string MainProgram() const { return folder() + "Tessa110.exe"; }
  std::string ShareCheck() const { return folder() + "Lib\\Tsl110_RedXP.exe"; }

  TempFolder root_;
};

// The recorded type and the presence of the share check decide what is expected. SERVIDOR with the
// share check in place must start that and nothing else; MONOUSUARIO and SERVIDOR-SL must start
// the main program through the shell.
TEST_F(ElevatedProgramsHandOver, TheMainProgramToTheShellAndTheShareCheckDirectly) {
  // The type changer needs its window awaited and this button clicked. The verifier's cases have
  // an empty script.
  const std::string apply = "click " + std::to_string(frmTipoInst::kCmdOK);
  const struct Case {
    const char* name;
    const char* program;
    std::vector<std::string> script;
    const char* type;
    bool shareCheckPresent;
    bool shareCheckStarted;
    bool mainAsksForAdministrator = false;  // the main program replaced by one that asks for them
  } cases[] = {
      {"verifier, single user", "Tsl110_Verif.exe", {}, "MONOUSUARIO", false, false},
      {"verifier, a main program asking for administrator rights", "Tsl110_Verif.exe", {}, "MONOUSUARIO", false,
       false, true},
      {"verifier, server", "Tsl110_Verif.exe", {}, "SERVIDOR", true, true},
      {"type changer, server without the share check", "Tsl110_TI.exe", {"waitwindow", apply}, "SERVIDOR-SL", false,
       false},
      {"type changer, a main program asking for administrator rights", "Tsl110_TI.exe", {"waitwindow", apply},
       "SERVIDOR-SL", false, false, true},
      {"type changer, server", "Tsl110_TI.exe", {"waitwindow", apply}, "SERVIDOR", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases reuse the same folder and program paths, so what the previous one left must go
    // before the starts are counted. Record comes after this cleanup, which would otherwise undo
    // its settings.
    RemoveInstallationTraces();
    RemoveTree(folder());
    MakeFolder(folder());
    PlaceProbe(MainProgram(), c.mainAsksForAdministrator);
    // Placed only where the case has it; the SERVIDOR-SL cases run with no file at that path.
    if (c.shareCheckPresent) PlaceProbe(ShareCheck(), true);
    Record(c.type);

    Run(c.program, c.script);

    if (c.shareCheckStarted) {
      const std::vector<ProbeStart> starts = WaitForProbeStarts(ShareCheck());
      ASSERT_EQ(starts.size(), 1u);
      // The starter is the program the robot ran, not this process, so the check is only that the
      // parent is not the shell.
      EXPECT_FALSE(EqualsIgnoringCase(starts[0].parentName, kShell)) << "the share check keeps the rights it needs";
      // The share check here is a probe. A start of the main program would therefore have come
      // from the program under test, which must leave that step to the share check.
      EXPECT_TRUE(ProbeStarts(MainProgram()).empty()) << "the share check starts the main program";
    } else {
      const std::vector<ProbeStart> starts = WaitForProbeStarts(MainProgram());
      ASSERT_EQ(starts.size(), 1u);
      EXPECT_TRUE(EqualsIgnoringCase(starts[0].parentName, kShell)) << starts[0].parentName;
      EXPECT_TRUE(EqualsIgnoringCase(starts[0].folder, RemoveTrailingBackslash(folder()))) << starts[0].folder;
    }
  }
}

// Here the share check is the real program and only the main program is a probe, which covers the
// step that the server cases above stop short of.
TEST_F(ElevatedProgramsHandOver, TheShareCheckStartsTheMainProgramThroughTheShellWhenHandedOver) {
  for (const bool asksForAdministrator : {false, true}) {
    SCOPED_TRACE(asksForAdministrator ? "a main program asking for administrator rights" : "the main program");
    RemoveTree(folder());
    MakeFolder(folder());
    PlaceProbe(MainProgram(), asksForAdministrator);
    WriteWholeFile(folder() + "Tslems.md_", "catálogo");
    WriteWholeFile(folder() + "TsleEM.md_", "empresas");
    Record("SERVIDOR");
    // Written anew on each pass, since the run is expected to change it: the first pass leaves Si
    // behind, and the second must begin from Instalacion again.
    WriteIniValue("Tessa110.ina", "Tessa110", "SharedCheck", "Instalacion", false);

    Run("Tsl110_redXP.exe", {});

    const std::vector<ProbeStart> starts = WaitForProbeStarts(MainProgram());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_TRUE(EqualsIgnoringCase(starts[0].parentName, kShell)) << starts[0].parentName;
    // The value was Instalacion before the run, so finding Si shows that the run itself updated
    // the setting as well as starting the main program.
    EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "SharedCheck"), "Si");
  }
}

}  // namespace
