// Tsl110_Verif.exe run from a command line, as a start-up script on each machine of an office
// runs it: the repair without a window, the main program never started, a server's share check
// run unattended and waited for, the outcome in the exit code and every change in the record.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/change_record_file.h"
#include "tests/support/program_run.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/stand_in.h"
#include "tests/verifier/verifier_machine.h"

namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

// As the record holds it: the line break of the box as " / ".
const char* const k302 = "Error al abrir el registro del programa. / Error # 302; El programa no ha sido instalado debidamente.";

// Here the verifier runs as a process of its own, so the hooks of the in-process tests cannot
// reach it: the Windows version and the date are the real ones. The record lies in a folder apart
// from the program folder.
class VerifierCommandLine : public ::testing::Test {
 protected:
  // Runs the verifier with the given arguments plus the record's path, so even an empty list
  // passes one argument. The robot's exit code tells whether the script worked and is checked
  // here; the program's own exit code is left to the caller.
  RobotRun Run(const Texts& arguments, const Texts& script = {}) {
    Texts all = arguments;
    all.push_back("/bitacora:" + RecordPath());
    RobotRun run = RunWithRobot("Tsl110_Verif.exe", script, {.arguments = all});
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    // The verifier does not wait for the main program. Waiting here lets the start files be
    // complete before they are counted, and Windows does not delete a program that is still
    // running.
    WaitForStandInsToEnd();
    return run;
  }
  // The accented letter takes a non-ASCII path through the command line as well.
  std::string RecordPath() const { return records_.path() + "bitácora.txt"; }
  std::string MainProgram() const { return machine_.programFolder() + "Tessa110.exe"; }
  std::string ShareCheck() const { return machine_.programFolder() + "Lib\\Tsl110_RedXP.exe"; }
  void Install(const std::string& type) const {
    VerifierMachine::PlaceMainProgram(machine_.programFolder());
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", type);
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());
  }

  VerifierMachine machine_;
  TempFolder records_;
};

TEST_F(VerifierCommandLine, ARepairWithoutAWindowRecordsEveryChangeAndStartsNothing) {
  Install("MONOUSUARIO");
  RobotRun run = Run({"/silencioso"});

  EXPECT_EQ(run.programExitCode, 0) << run.log;
  EXPECT_THAT(run.windows, IsEmpty()) << run.log;
  // Compared with today's date, since the process reads the real clock.
  VerifierMachine::ExpectRepaired("MONOUSUARIO", machine_.programFolder(), TodayAsInstallationDate());
  EXPECT_EQ(StartsOf(MainProgram()), 0);

  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.problem, "");
  const Texts changes = record.Changes();
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Velmora\\Tessaline_110";
  // Matches the two ends of the line and leaves open the old value between them.
  EXPECT_THAT(changes, Contains(AllOf(HasSubstr("Tessaline_110\\TipoSeguridad:"), HasSubstr("-> MONOUSUARIO"))));
  // A change reads "place: old -> new"; the two spaces after the colon are an empty old value.
  EXPECT_THAT(changes, Contains("Tessa110.ina [Tessa110] Version:  -> 1.1"));
  EXPECT_THAT(changes, Contains("carpeta " + machine_.programFolder() + "Empresas\\:  -> creada"));
  EXPECT_THAT(changes, Contains(AllOf(StartsWith("acceso directo "), HasSubstr("Tessaline 1.10.lnk"))));
  EXPECT_THAT(record.Messages(), IsEmpty());
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
  for (const RecordLine& line : record.lines) EXPECT_EQ(line.program, "Tsl110_Verif");
}

// The same installation repaired through the program's usual run and unattended ends alike.
TEST_F(VerifierCommandLine, TheSameChangesAsTheUsualRun) {
  Install("SERVIDOR-SL");
  // Called directly and not through Run, which would add the record argument.
  RobotRun usual = RunWithRobot("Tsl110_Verif.exe", {});
  ASSERT_EQ(usual.robotExitCode, uirobot::kSucceeded) << usual.log;
  WaitForStandInsToEnd();
  // Taken before Clean wipes the first result. Both runs use the same program folder, so the paths
  // in the two states can be compared as they stand.
  const Texts registry = VerifierMachine::RegistryState();
  const std::string settings = VerifierMachine::SettingsText("Tessa110.ina");
  const Texts links = VerifierMachine::GroupLinks();

  VerifierMachine::Clean();
  // Starts from the same two settings as the first run, so a difference afterwards comes from the
  // way of running.
  Install("SERVIDOR-SL");
  RobotRun unattended = Run({"/silencioso"});
  // A server without its share check: repaired alike, but its share is not prepared.
  EXPECT_EQ(unattended.programExitCode, 3) << unattended.log;
  EXPECT_EQ(VerifierMachine::RegistryState(), registry);
  EXPECT_EQ(VerifierMachine::SettingsText("Tessa110.ina"), settings);
  EXPECT_EQ(VerifierMachine::GroupLinks(), links);
  const std::vector<RecordLine> failures = ReadChangeRecord(RecordPath()).OfKind("fallo");
  ASSERT_EQ(failures.size(), 1u);
  // The one failure names the share check's path, which Install did not place.
  EXPECT_THAT(failures[0].what, HasSubstr(ShareCheck()));
}

TEST_F(VerifierCommandLine, OutcomesOfCommandLines) {
  struct Case {
    const char* name;
    Texts arguments;
    Texts script;
    const char* type;  // in Tessa110.ina
    int exitCode;
    bool repaired;
    std::string message;  // the first recorded message, a prefix; empty for none
  } cases[] = {
      {"no known type: refused", {"/silencioso"}, {}, "TERMINAL", 1, false, k302},
      {"an argument of another program", {"/silencioso", "/tipo:RED"}, {}, "MONOUSUARIO", 2, false,
       "Argumento desconocido: /tipo"},
      {"the record alone: the usual run, which starts the main program", {}, {}, "MONOUSUARIO", 0, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VerifierMachine::Clean();
    // The record's path is the same for all cases, so the previous case's lines must go. On the
    // first turn there is no file, and the failed deletion does not matter.
    DeleteFileW(Widen(RecordPath()).c_str());
    // Starts are counted from this file; left in place, it would carry over to the next case.
    DeleteFileW(Widen(MainProgram() + ".started").c_str());
    Install(c.type);
    RobotRun run = Run(c.arguments, c.script);
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    // Install writes only to Tessa110.ina, so a folder in the registry can come only from the
    // repair.
    EXPECT_EQ(VerifierMachine::RegistryValue("Ubicacion").has_value(), c.repaired);
    // A refusal creates no key of its own.
    if (c.exitCode == 1) {
      EXPECT_FALSE(VerifierMachine::ProgramKeyExists());
    }
    // Run adds the record argument by itself, so an empty list here is the usual run with a
    // record.
    const bool unattended = !c.arguments.empty();
    if (unattended) {
      EXPECT_THAT(run.windows, IsEmpty()) << run.log;
    }
    // One start for the last case, none for the other two: 1 needs both a usual run and a repair.
    EXPECT_EQ(StartsOf(MainProgram()), !unattended && c.repaired ? 1 : 0);
    ExpectRecordedRun(ReadChangeRecord(RecordPath()), c.message, c.exitCode);
  }
}

// Tessa110.ina, Velmora.INI and the registry's folder gone: the verifier run from the
// installation's Lib\ finds it there and records it.
TEST_F(VerifierCommandLine, FromTheInstallationsLibItRecordsThatInstallation) {
  const std::string installed = "C:\\Tessaline\\";
  VerifierMachine::PlaceMainProgram(installed);
  MakeFolder(installed + "Lib\\");
  // The real verifier is copied, because it has to find the installation from its own place in
  // Lib\.
  ASSERT_TRUE(CopyFileW(Widen(ProgramsFolder() + "Tsl110_Verif.exe").c_str(),
                        Widen(installed + "Lib\\Tsl110_Verif.exe").c_str(), FALSE));
  // Only the type is given. With no folder in any source, the program's own location has to supply
  // it.
  VerifierMachine::SetRegistryValue("TipoSeguridad", "MONOUSUARIO");

  // Run starts the verifier from the programs folder, so this copy is started by its full path.
  RobotRun run = RunWithRobot(installed + "Lib\\Tsl110_Verif.exe", {},
                              {.arguments = {"/silencioso", "/bitacora:" + RecordPath()}});

  EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  EXPECT_EQ(run.programExitCode, 0) << run.log;
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "Ubicacion"), installed);
  EXPECT_EQ(VerifierMachine::RegistryValue("Ubicacion"), installed);
  EXPECT_FALSE(PathExists(kStandardFolder)) << "nothing made at the default";
  EXPECT_THAT(ReadChangeRecord(RecordPath()).Changes(), Contains("Tessa110.ina [Tessa110] Ubicacion:  -> " + installed));
  // A fixed path and not one of the fixture's temporary folders, so it is removed here.
  RemoveTree(installed);
}

// A server's share check runs unattended too, with the same record, and is waited for.
TEST_F(VerifierCommandLine, AServerRunsItsShareCheckUnattendedAndWaitsForIt) {
  Install("SERVIDOR");
  VerifierMachine::PlaceShareCheck(machine_.programFolder());
  RobotRun run = Run({"/silencioso"});
  EXPECT_EQ(run.programExitCode, 0) << run.log;
  // Asserted because the next step reads the file that a start leaves behind.
  ASSERT_EQ(StartsOf(ShareCheck()), 1);
  const std::string started = ReadWholeFile(ShareCheck() + ".started");
  // The tab before and the line break after fix the whole argument list: exactly these two, with
  // the verifier's own record path.
  EXPECT_THAT(started, HasSubstr("\t/silencioso /bitacora:" + RecordPath() + "\r\n"));
  EXPECT_EQ(StartsOf(MainProgram()), 0);
}

// The installation mkinstall.exe makes, as a server with the real share check.
class VerifierCommandLineOnSample : public VerifierCommandLine {
 protected:
  // Runs before the base fixture cleans the settings and registry. The second folder lies outside
  // the installation and would otherwise stay on the drive.
  ~VerifierCommandLineOnSample() override {
    RemoveTree(kFolder);
    RemoveTree("C:\\Respaldos\\");
  }
  void MakeServer() const {
    // The sample is made first, so the type set after it is the one the verifier reads.
    ASSERT_EQ(MakeSampleInstallation(kFolder), 0u);
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "SERVIDOR");
    // FALSE lets the real share check replace a file already at that path.
    ASSERT_TRUE(CopyFileW(Widen(ProgramsFolder() + "Tsl110_redXP.exe").c_str(),
                          Widen(kFolder + "Lib\\Tsl110_RedXP.exe").c_str(), FALSE));
  }
  static inline const std::string kFolder = "C:\\Tessaline\\";
};

TEST_F(VerifierCommandLineOnSample, TheShareChecksOutcomeIsTheVerifiers) {
  struct Case {
    const char* name;
    bool removeCatalogue;
    int exitCode;
    std::string sharedCheck;
  } cases[] = {
      {"share prepared", false, 0, "Si"},
      {"share check refused: no database", true, 1, "Instalacion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds its installation anew, since the second one deletes a file from it and the
    // first leaves a prepared share.
    RemoveTree(kFolder);
    RemoveTree("C:\\Respaldos\\");
    VerifierMachine::Clean();
    DeleteFileW(Widen(RecordPath()).c_str());
    MakeServer();
    if (c.removeCatalogue) {
      // Without this file the share check refuses with exit code 1, and the verifier is expected
      // to end with the same code. A share check that is absent altogether gives 3 instead.
      ASSERT_TRUE(DeleteFileW(Widen(kFolder + "Tslems.md_").c_str()));
    }
    // Read before the run and compared after it: the file must keep its content whether the share
    // check succeeds or refuses.
    const std::string model = ReadWholeFile(kFolder + "TsleEM.md_");

    RobotRun run = Run({"/silencioso"});

    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_THAT(run.windows, IsEmpty()) << run.log;
    // Written as Si when the share was prepared and as Instalacion when the check refused.
    EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "SharedCheck"), c.sharedCheck);
    EXPECT_EQ(ReadWholeFile(kFolder + "TsleEM.md_"), model);
    EXPECT_EQ(StartsOf(kFolder + "Tessa110.exe"), 0);
    const ChangeRecordFile record = ReadChangeRecord(RecordPath());
    ASSERT_EQ(record.problem, "");
    // Both programs' lines, the share check's within the verifier's run.
    EXPECT_EQ(record.ProgramsInTurn(), (Texts{"Tsl110_Verif", "Tsl110_redXP", "Tsl110_Verif"}));
    // Only the start is compared, "código de salida 0" or "código de salida 1"; the words after
    // the number are left open.
    EXPECT_THAT(record.Outcome(), StartsWith("código de salida " + std::to_string(c.exitCode)));
  }
}

}  // namespace
