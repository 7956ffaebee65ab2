// The sample installation of tools/mkinstall.exe serves every program of the suite: each one is
// run for real on it, under the UI robot, and goes about its work without a refusal.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/robot.h"
#include "tests/support/stand_in.h"
#include "type_changer/frmTipoInst.h"

namespace {

using Texts = std::vector<std::string>;

const std::string kFolder = "C:\\Tessaline\\";

void RemoveSampleInstallation() {
  RemoveTree(kFolder);
  RemoveTree("C:\\Respaldos\\");
  RemoveInstallationTraces();
}

// The starts the stand-in main program recorded, once it has recorded one.
int MainProgramStarts() { return WaitForStarts(kFolder + "Tessa110.exe", 1); }

struct ProgramCase {
  const char* program;
  Texts script;
  Texts messages;  // every dialog the run shows, in order: none of them a refusal
  bool startsMainProgram;
};

class SampleInstallationProgram : public ::testing::TestWithParam<ProgramCase> {
 protected:
  SampleInstallationProgram() { RemoveSampleInstallation(); }
  ~SampleInstallationProgram() override { RemoveSampleInstallation(); }
};

TEST_P(SampleInstallationProgram, RunsWithoutARefusal) {
  const ProgramCase& c = GetParam();
  ASSERT_EQ(MakeSampleInstallation(kFolder), 0u);

  RobotRun run = RunWithRobot(c.program, c.script);

  EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  Texts shown;
  for (const RobotDialog& dialog : run.dialogs) shown.push_back(dialog.text);
  EXPECT_EQ(shown, c.messages) << run.log;
  EXPECT_EQ(run.programExitCode, 0) << run.log;
  if (c.startsMainProgram) {
    EXPECT_EQ(MainProgramStarts(), 1);
  }
}

const std::string kSucceeded =
    "Modifcación realizada con éxito, ejecute el programa nuevamente en las terminales de red para verificar que los "
    "cambios fueron efectuados exitosamente.";

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, SampleInstallationProgram,
    ::testing::Values(
        // The catalogue loader lists the sample's companies and is closed.
        ProgramCase{"Tsl110_EMS.exe", {"waitwindow", "close"}, {}, false},
        // The type changer opens on the installation and is cancelled.
        ProgramCase{"Tsl110_TI.exe",
                    {"waitwindow", "click " + std::to_string(frmTipoInst::kCmdSalir)},
                    {},
                    false},
        // The verifier repairs it and hands over to the main program.
        ProgramCase{"Tsl110_Verif.exe", {}, {}, true},
        // The user unlocker asks and unlocks.
        ProgramCase{"Tsl110_USD.exe",
                    {"answer Yes", "answer OK"},
                    {"¿ Deseas desbloquear a todos los usuarios ?", "Desbloqueo realizado con éxito."},
                    false},
        // The share check finds the program, both databases and a single-user type.
        ProgramCase{"Tsl110_redXP.exe", {"answer OK"}, {kSucceeded}, false}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) {
      std::string name = info.param.program;
      return name.substr(0, name.find('.'));
    });

}  // namespace
