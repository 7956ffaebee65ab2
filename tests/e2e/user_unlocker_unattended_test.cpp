// Tsl110_USD.exe run from a command line, as an administrator's script runs it.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/change_record_file.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::vector<bool> kBefore = {true, false, true};
const std::vector<bool> kUnlocked = {false, false, false};

class UserUnlockerCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateMainProgram();
    install_.CreateCatalogue();
  }

  RobotRun Run(std::vector<std::string> arguments, const std::vector<std::string>& script = {}) {
    // Any spelling of /bitacora:REC: the record is the test's own file, never one in the
    // program's folder.
    for (std::string& argument : arguments)
      if (EqualsIgnoringCase(argument, "/bitacora:REC")) argument = argument.substr(0, 10) + RecordPath();
    return RunWithRobot("Tsl110_USD.exe", script, {.arguments = arguments});
  }
  std::string RecordPath() const { return records_.path() + "bitácora.txt"; }
  // Every user logged in again as at the start.
  void ResetCatalogue() const {
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    install_.CreateCatalogue();
  }

  InstallationFixture install_;
  TempFolder records_;
};

TEST_F(UserUnlockerCommandLine, CommandLinesAndTheirOutcomes) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> script;  // the robot's answers: none for a run that shows nothing
    int exitCode;
    std::vector<bool> users;
    std::string box;  // the text a box shows first; empty when no window may appear
  } cases[] = {
      {"unattended", {"/silencioso"}, {}, 0, kUnlocked, ""},
      {"letter case ignored", {"/SILENCIOSO", "/Bitacora:REC"}, {}, 0, kUnlocked, ""},
      {"unknown argument, unattended", {"/silencioso", "/todos"}, {}, 2, kBefore, ""},
      // A line that cannot be read shows no box, whatever it holds.
      {"a word that is no argument", {"silencioso"}, {}, 2, kBefore, ""},
      {"record without its file", {"/bitacora"}, {}, 2, kBefore, ""},
      {"usage", {"/?"}, {"answer OK"}, 0, kBefore, "Tsl110_USD.exe [/silencioso] [/bitacora:ARCHIVO]"},
      {"usage with silence", {"/?", "/silencioso"}, {}, 2, kBefore, ""},
      {"record only: the usual questions", {"/bitacora:REC"}, {"answer No"}, 0, kBefore, "¿ Deseas desbloquear"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RobotRun run = Run(c.arguments, c.script);
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_EQ(install_.LoggedInUsers(), c.users);
    if (c.box.empty()) {
      EXPECT_THAT(run.windows, ::testing::IsEmpty()) << run.log;
    } else {
      ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
      EXPECT_THAT(run.dialogs[0].text, StartsWith(c.box));
      EXPECT_EQ(run.dialogs[0].title, "Tessaline");
    }
    ResetCatalogue();
  }
}

TEST_F(UserUnlockerCommandLine, TheRecordHoldsTheChangeTheMessagesAndTheOutcome) {
  RobotRun run = Run({"/silencioso", "/bitacora:REC"});
  ASSERT_EQ(run.programExitCode, 0) << run.log;
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.problem, "");
  // Each user logged in, by name; the one who was not is not named.
  EXPECT_THAT(record.Changes(),
              ElementsAre("Usuarios.IsLog de " + install_.CataloguePath() + ", usuario Usuario1: True -> False",
                          "Usuarios.IsLog de " + install_.CataloguePath() + ", usuario Usuario3: True -> False"));
  // The question counts as answered Yes: the command line asked for the unlock.
  EXPECT_THAT(record.Messages(), ElementsAre("¿ Deseas desbloquear a todos los usuarios ?",
                                             "Desbloqueo realizado con éxito."));
  EXPECT_EQ(record.OfKind("mensaje")[0].after, "Sí");
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
  for (const RecordLine& line : record.lines) EXPECT_EQ(line.program, "Tsl110_USD");
}

TEST_F(UserUnlockerCommandLine, TheSameAsThroughTheWindow) {
  RobotRun byHand = RunWithRobot("Tsl110_USD.exe", {"answer Yes", "answer OK"});
  ASSERT_EQ(byHand.robotExitCode, uirobot::kSucceeded) << byHand.log;
  const std::vector<bool> usersByHand = install_.LoggedInUsers();
  ResetCatalogue();
  RobotRun unattended = Run({"/silencioso"});
  ASSERT_EQ(unattended.programExitCode, 0) << unattended.log;
  EXPECT_EQ(install_.LoggedInUsers(), usersByHand);
  EXPECT_EQ(usersByHand, kUnlocked);
}

TEST_F(UserUnlockerCommandLine, RefusalsAndFailuresTellTheirExitCode) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    int exitCode;
    std::string message;  // a prefix of the recorded message
  } cases[] = {
      {"main program missing", [&] { DeleteFileW(Widen(install_.MainProgramPath()).c_str()); }, 1,
       "No se puede localizar el archivo del programa"},
      {"damaged database",
       [&] {
         DeleteFileW(Widen(install_.CataloguePath()).c_str());
         WriteWholeFile(install_.CataloguePath(), std::string(8192, '\x3c'));
       },
       3, "Error al abrir la Base de Datos de la Selección de Empresas."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    DeleteFileW(Widen(RecordPath()).c_str());
    RobotRun run = Run({"/silencioso", "/bitacora:REC"});
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_THAT(run.windows, ::testing::IsEmpty());
    const ChangeRecordFile record = ReadChangeRecord(RecordPath());
    ASSERT_EQ(record.problem, "");
    EXPECT_THAT(record.Changes(), ::testing::IsEmpty());
    ASSERT_EQ(record.Messages().size(), 1u);
    EXPECT_THAT(record.Messages()[0], StartsWith(c.message));
    EXPECT_THAT(record.Outcome(), StartsWith("código de salida " + std::to_string(c.exitCode)));
    install_.CreateMainProgram();
    ResetCatalogue();
  }
}

// A record in a folder that is not there is found before the unlock: nothing is done.
TEST_F(UserUnlockerCommandLine, ARecordThatCannotBeKeptStopsTheRunBeforeTheUnlock) {
  RobotRun run = Run({"/silencioso", "/bitacora:" + records_.path() + "no existe\\bitácora.txt"});
  EXPECT_EQ(run.programExitCode, 2) << run.log;
  EXPECT_EQ(install_.LoggedInUsers(), kBefore);
  EXPECT_THAT(run.windows, ::testing::IsEmpty());
}

// Nobody logged in: the unlock changes nothing, and the record holds no change.
TEST_F(UserUnlockerCommandLine, NobodyLoggedInIsNoChange) {
  DeleteFileW(Widen(install_.CataloguePath()).c_str());
  install_.CreateCatalogue({.usersLoggedIn = {false, false, false}});
  RobotRun run = Run({"/silencioso", "/bitacora:REC"});
  ASSERT_EQ(run.programExitCode, 0) << run.log;
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.problem, "");
  EXPECT_THAT(record.Changes(), ::testing::IsEmpty());
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
}

}  // namespace
