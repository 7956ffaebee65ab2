// Tsl110_redXP.exe run from a command line, as an administrator's script or the verifier run
// unattended start it: no window, no question, no main program, the outcome in the exit code.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/text.h"
#include "tests/share_check/share_check_installation.h"
#include "tests/support/change_record_file.h"
#include "tests/support/lock_holder.h"
#include "tests/support/robot.h"
#include "tests/support/stand_in.h"
#include "tests/support/test_files.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const char* const kProgram = "Tsl110_redXP.exe";

// Each test gets its own installation and a separate folder for the record, so the record file
// stays out of the file snapshots compared before and after a run.
class ShareCheckCommandLine : public ::testing::Test {
 protected:
  void SetUp() override { install_.CreateMainProgram(); }

  std::string MainProgram() const { return install_.programFolder() + "Tessa110.exe"; }
  // Leaves one entry out of the snapshot, so that its appearing or changing does not count as a
  // difference between two snapshots. Starts of the main program are checked apart, with StartsOf.
  InstallationFiles CurrentFiles() const {
    InstallationFiles files = install_.Files();
    files.erase("Tessaline\\Tessa110.exe.started");
    return files;
  }
  // The robot gets an empty script: nothing is played against the program, which has to reach its
  // end by itself. The record argument goes last, after those of the case.
  RobotRun Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = arguments;
    all.push_back("/bitacora:" + RecordPath());
    return RunWithRobot(kProgram, {}, {.arguments = all});
  }
  std::string RecordPath() const { return records_.path() + "bitácora.txt"; }

  ShareCheckInstallation install_;
  TempFolder records_;
};

// Each case starts from the same settings, changes one thing in `prepare`, runs the program and
// compares exit code, setting, files and record. An expected setting of "" means that the value
// cleared before the run was left alone.
TEST_F(ShareCheckCommandLine, OutcomesOfAnUnattendedRun) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<void>()> prepare;  // what it returns is held during the run
    std::vector<std::string> arguments;
    int exitCode;
    std::string sharedCheckAfter;
    std::string message;  // the first message recorded: a prefix; empty when none
  } cases[] = {
      {"first run", [] { return nullptr; }, {"/silencioso"}, 0, "Si", ""},
      {"done before: done again without asking",
       [&] {
         // Has to be set here: the loop clears SharedCheck just before it calls `prepare`.
         install_.SetSetting("Tessa110", "SharedCheck", "Si");
         return nullptr;
       },
       {"/Silencioso"}, 0, "Si", ""},
      {"network terminal",
       [&] {
         install_.SetSetting("Tessa110", "TipoSeguridad", "RED");
         return nullptr;
       },
       {"/silencioso"}, 1, "", "Este programa es exclusivamente para Servidor de Red"},
      {"main program missing",
       [&] {
         // The next case gets the main program back from CreateMainProgram in the loop.
         DeleteFileW(Widen(MainProgram()).c_str());
         return nullptr;
       },
       {"/silencioso"}, 1, "", "El Programa Tessaline v 1.10 no se encuentra"},
      {"another run under way",
       [&] { return std::make_shared<LockHolder>("Tsl110_redXP", install_.programFolder()); },
       {"/silencioso"}, 1, "", "La Verificación de Compartición ya se está efectuando"},
      {"a file held by another program",
       [&] { return std::make_shared<LockedFile>(install_.programFolder() + "TsleEM.md_"); },
       {"/silencioso"}, 3, "", "Error al volver a crear el archivo : "},
      {"unknown argument", [] { return nullptr; }, {"/silencioso", "/servidor:X"}, 2, "",
       "Argumento desconocido: /servidor"},
      // Told, but the share is prepared: no failure of this run.
      {"a copy an earlier run left and that is kept",
       [&] {
         WriteWholeFile(install_.programFolder() + "Lib\\TsleEM.md_", "otra copia");
         return nullptr;
       },
       {"/silencioso"}, 0, "Si", "Una verificación anterior se interrumpió"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, a run that wrote no record would be judged by the record of the case before.
    DeleteFileW(Widen(RecordPath()).c_str());
    install_.SetSetting("Tessa110", "SharedCheck", "");
    install_.SetSetting("Tessa110", "TipoSeguridad", "SERVIDOR");
    install_.CreateMainProgram();
    // Declared outside the block so that the result outlives what `prepare` holds.
    RobotRun run;
    // Read before a file is held: a held file cannot be read.
    InstallationFiles before = CurrentFiles();
    {
      // The lock or the held file lasts until the end of this block, thus through the whole run,
      // and is let go before the files are read again below.
      const std::shared_ptr<void> held = c.prepare();
      // Taken again because `prepare` may delete the main program or add a copy, and neither is
      // the run's doing. Only the case with exit code 3 holds an installation file, so it keeps
      // the snapshot taken before.
      if (c.exitCode != 3) before = CurrentFiles();
      run = Run(c.arguments);
    }
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_THAT(run.windows, IsEmpty()) << run.log;
    EXPECT_EQ(install_.SharedCheck(), c.sharedCheckAfter);
    // Checked apart from the full comparison, which can only say that the two snapshots differ.
    EXPECT_EQ(FilesLost(before, CurrentFiles()), "");
    EXPECT_TRUE(CurrentFiles() == before) << "no copy left beside the files";

    ExpectRecordedRun(ReadChangeRecord(RecordPath()), c.message, c.exitCode);
  }
  // Never the main program, whatever the outcome.
  WaitForStandInsToEnd();
  // Checked once after all the cases, when SCOPED_TRACE no longer names one: a failure here does
  // not tell which case started the program.
  EXPECT_EQ(StartsOf(MainProgram()), 0);
}

TEST_F(ShareCheckCommandLine, TheRecordNamesEveryFileReCreatedAndTheSetting) {
  const RobotRun run = Run({"/silencioso"});
  ASSERT_EQ(run.programExitCode, 0) << run.log;
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  // An ASSERT, since a malformed record holds only the lines read before the problem and the
  // checks below would mislead.
  ASSERT_EQ(record.problem, "");
  const std::vector<std::string> changes = record.Changes();
  // The two spaces after the colon come from an empty `before` field: Changes() joins what, ": ",
  // "" and " -> ".
  for (const char* file : {"Tessa110.exe", "Tslems.md_", "TsleEM.md_"})
    EXPECT_THAT(changes, Contains("archivo " + install_.programFolder() + file + ":  -> vuelto a crear"));
  EXPECT_THAT(changes, Contains("Tessa110.ina [Tessa110] SharedCheck:  -> Si"));
  EXPECT_THAT(changes, Contains(HasSubstr("carpeta " + install_.programFolder() + "Lib")));
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
}

}  // namespace
