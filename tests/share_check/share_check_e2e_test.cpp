// Tsl110_redXP.exe run as its own process under the UI robot, on real files and settings; the
// stand-in main program records its starts in "Tessa110.exe.started".
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "base/text.h"
#include "base/unique_handle.h"
#include "common/path_tag.h"
#include "common/path_text.h"
#include "tests/share_check/share_check_installation.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_runner.h"
#include "tests/support/lock_holder.h"
#include "tests/support/robot.h"
#include "tests/support/stand_in.h"
#include "tests/support/test_files.h"

namespace {

using Files = InstallationFiles;
using Texts = std::vector<std::string>;

const char* const kProgram = "Tsl110_redXP.exe";
// Only a hung run takes this long, even on a loaded machine.
constexpr ULONGLONG kHangMilliseconds = 300000;
const char* const kQuestion = "Este procedimiento ya ha sido efectuado. ¿ Desea efectuarlo nuevamente ?";
const char* const kSucceeded =
    "Modifcación realizada con éxito, ejecute el programa nuevamente en las terminales de red para verificar que los "
    "cambios fueron efectuados exitosamente.";
const char* const kAlreadyRunning =
    "La Verificación de Compartición ya se está efectuando en este equipo. Espere a que termine antes de efectuarla "
    "nuevamente.";
const char* const kNotAServer =
    "Este programa es exclusivamente para Servidor de Red para Tessaline v 1.10 en la Plataforma Windows XP, Favor de "
    "Verificar...";

// The main program is started as the check ends; its record follows within this time.
class ShareCheckProgram : public ::testing::Test {
 protected:
  void SetUp() override { install_.CreateMainProgram(); }

  std::string MainProgram() const { return install_.programFolder() + "Tessa110.exe"; }
  std::string StartRecord() const { return MainProgram() + ".started"; }
  // The main program's starts once every start made has shown in its record.
  int MainProgramStarts() const {
    WaitForStandInsToEnd();
    return StartsOf(MainProgram());
  }
  // The installation's files, without the main program's start record.
  Files CurrentFiles() const {
    Files files = install_.Files();
    files.erase("Tessaline\\Tessa110.exe.started");
    return files;
  }

  ShareCheckInstallation install_;
};

TEST_F(ShareCheckProgram, HandedOverRunStartsTheMainProgramAtTheEnd) {
  install_.SetSetting("Tessa110", "SharedCheck", "Instalacion");
  const Files before = CurrentFiles();
  const RobotRun run = RunWithRobot(kProgram, {});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  EXPECT_TRUE(run.dialogs.empty());
  ASSERT_EQ(WaitForStarts(MainProgram(), 1), 1);
  // Started once (one line: time, folder, arguments), in its own folder, without arguments.
  const std::string record = ReadWholeFile(StartRecord());
  EXPECT_EQ(record.substr(record.find('\t') + 1), RemoveTrailingBackslash(install_.programFolder()) + "\t\r\n");
  EXPECT_EQ(install_.SharedCheck(), "Si");
  EXPECT_EQ(CurrentFiles(), before);
}

TEST_F(ShareCheckProgram, DoneBeforeAsksAndNoChangesNothing) {
  install_.SetSetting("Tessa110", "SharedCheck", "Sí");
  const Files before = CurrentFiles();
  const RobotRun run = RunWithRobot(kProgram, {"answer No"});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u);
  EXPECT_EQ(run.dialogs[0].title, "Tessaline");
  EXPECT_EQ(run.dialogs[0].text, kQuestion);
  EXPECT_EQ(run.dialogs[0].icon, "error");
  ASSERT_EQ(run.dialogs[0].buttons.size(), 2u);
  EXPECT_EQ(run.dialogs[0].buttons[0].first, IDYES);
  EXPECT_EQ(run.dialogs[0].buttons[1].first, IDNO);
  EXPECT_EQ(install_.SharedCheck(), "Sí");
  EXPECT_EQ(CurrentFiles(), before);
  EXPECT_EQ(MainProgramStarts(), 0);
}

TEST_F(ShareCheckProgram, FirstRunReportsSuccessAndStartsNothing) {
  const Files before = CurrentFiles();
  const RobotRun run = RunWithRobot(kProgram, {"answer OK"});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u);
  EXPECT_EQ(run.dialogs[0].text, kSucceeded);
  EXPECT_EQ(run.dialogs[0].icon, "information");
  EXPECT_EQ(install_.SharedCheck(), "Si");
  EXPECT_EQ(CurrentFiles(), before);
  EXPECT_EQ(MainProgramStarts(), 0);
}

TEST_F(ShareCheckProgram, NetworkTerminalIsRefused) {
  install_.SetSetting("Tessa110", "TipoSeguridad", "RED");
  const RobotRun run = RunWithRobot(kProgram, {"answer OK"});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u);
  EXPECT_EQ(run.dialogs[0].text, kNotAServer);
  EXPECT_EQ(run.dialogs[0].icon, "error");
  EXPECT_EQ(install_.SharedCheck(), "");
  EXPECT_FALSE(PathExists(install_.LibFolder()));
}

TEST_F(ShareCheckProgram, FileHeldByAnotherProgramEndsInTheErrorMessageAndLosesNothing) {
  install_.SetSetting("Tessa110", "SharedCheck", "Instalacion");
  const Files before = CurrentFiles();
  RobotRun run;
  {
    // This test's process is the other program.
    LockedFile held(install_.programFolder() + "TsleEM.md_");
    ASSERT_TRUE(held.held());
    run = RunWithRobot(kProgram, {"answer OK"});
  }
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u);
  // The file named, then the system's reason.
  EXPECT_TRUE(run.dialogs[0].text.starts_with("Error al volver a crear el archivo : " + install_.programFolder() +
                                              "TsleEM.md_\r\nError # 32; "))
      << run.dialogs[0].text;
  EXPECT_EQ(run.dialogs[0].title, "Tessaline");
  EXPECT_EQ(run.dialogs[0].icon, "error");
  EXPECT_EQ(install_.SharedCheck(), "Instalacion");
  EXPECT_EQ(MainProgramStarts(), 0);
  EXPECT_EQ(FilesLost(before, CurrentFiles()), "");
  EXPECT_TRUE(CurrentFiles() == before) << "no copy left beside the file";
}

TEST_F(ShareCheckProgram, HandedOverRunWithoutTheMainProgramEndsSilently) {
  install_.SetSetting("Tessa110", "SharedCheck", "Instalacion");
  DeleteFileW(Widen(install_.programFolder() + "Tessa110.exe").c_str());
  const Files before = CurrentFiles();
  const RobotRun run = RunWithRobot(kProgram, {});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  EXPECT_TRUE(run.dialogs.empty());
  EXPECT_EQ(install_.SharedCheck(), "Instalacion");
  EXPECT_EQ(CurrentFiles(), before);
}

// Another run holds the installation (this test's process stands for it): the program says so
// and changes nothing.
TEST_F(ShareCheckProgram, ASecondRunSaysOneIsUnderWayAndChangesNothing) {
  const Files before = CurrentFiles();
  RobotRun run;
  {
    LockHolder other("Tsl110_redXP", install_.programFolder());
    ASSERT_TRUE(other.held());
    run = RunWithRobot(kProgram, {"answer OK"});
  }
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u);
  EXPECT_EQ(run.dialogs[0].text, kAlreadyRunning);
  EXPECT_EQ(run.dialogs[0].title, "Tessaline");
  EXPECT_EQ(run.dialogs[0].icon, "error");
  EXPECT_EQ(install_.SharedCheck(), "");
  EXPECT_EQ(CurrentFiles(), before);
  EXPECT_FALSE(PathExists(install_.LibFolder()));
}

// Two runs started together, as by hand and from the verifier at once, on databases large
// enough that each copy takes a while: one does the work, the other says that one is under way
// (or, when it comes once the first has ended, does it again); no file loses a byte and no copy
// is left behind.
TEST_F(ShareCheckProgram, TwoRunsAtOnceOnLargeFilesLoseNothingAndLeaveNoCopy) {
  auto large = [](size_t megabytes, char seed) {
    std::string bytes(megabytes * 1024 * 1024, '\0');
    for (size_t i = 0; i < bytes.size(); i += 4096) bytes[i] = static_cast<char>(seed + i / 4096 % 97);
    return bytes;
  };
  WriteWholeFile(install_.programFolder() + "TsleEM.md_", large(96, 'a'));
  WriteWholeFile(install_.programFolder() + "Tslems.md_", large(32, 'b'));
  const Files before = CurrentFiles();

  FaultRun first, second;
  std::thread one([&] { first = RunUntilFault("share-check", 0); });
  std::thread two([&] { second = RunUntilFault("share-check", 0); });
  one.join();
  two.join();
  ASSERT_EQ(first.exitCode, 0u);
  ASSERT_EQ(second.exitCode, 0u);
  std::vector<Texts> messages = {first.messages, second.messages};
  std::sort(messages.begin(), messages.end());
  EXPECT_TRUE(messages == (std::vector<Texts>{{kAlreadyRunning}, {kSucceeded}}) ||
              messages == (std::vector<Texts>{{kSucceeded}, {kSucceeded}}))
      << messages[0].size() << " and " << messages[1].size() << " messages: "
      << (messages[0].empty() ? "" : messages[0][0]) << " / " << (messages[1].empty() ? "" : messages[1][0]);
  EXPECT_EQ(install_.SharedCheck(), "Si");
  const Files after = CurrentFiles();
  EXPECT_TRUE(after == before) << "every file in place with its bytes, no copy left; lost: " << FilesLost(before, after);
}

// Measured with an earlier version: a 120 MB database killed while it was copied back was left
// as a 16 MB file under its own name, and the next run deleted its only complete copy.
TEST_F(ShareCheckProgram, KilledWhileADatabaseIsCopiedBackTheNextRunPutsItBack) {
  install_.SetSetting("Tessa110", "SharedCheck", "Instalacion");
  const std::string database = install_.programFolder() + "TsleEM.md_";
  std::string bytes(120 * 1024 * 1024, '\0');
  for (size_t i = 0; i < bytes.size(); i += 4096) bytes.replace(i, 16, "bloque " + std::to_string(i / 4096) + "        ", 0, 16);
  WriteWholeFile(database, bytes);
  const Files before = CurrentFiles();

  // The copy back is written under a partial name beside the database: the instant it appears,
  // the process is killed from outside, as the task manager would.
  const std::wstring copyingBack = Widen(install_.programFolder() + "~parcial-*-TsleEM.md_");
  ChildProcess program({Widen(ProgramsFolder() + kProgram)});
  ASSERT_TRUE(program.started());
  bool killed = false;
  // Polled, not waited for: the copy back must still be under way when the kill comes. The
  // millisecond's pause leaves the other core to the program on a loaded machine.
  for (const ULONGLONG start = GetTickCount64(); !killed && !program.HasEnded(); Sleep(1)) {
    WIN32_FIND_DATAW found;
    if (UniqueFindHandle(FindFirstFileW(copyingBack.c_str(), &found)).valid()) killed = program.Kill(1);
    ASSERT_LT(GetTickCount64() - start, kHangMilliseconds) << "the share check neither ended nor began the copy back";
  }
  ASSERT_TRUE(killed) << "the run ended before the copy back began";
  ASSERT_FALSE(PathExists(database)) << "an incomplete copy under the database's name";
  EXPECT_TRUE(ReadWholeFile(install_.LibFolder() + "TsleEM.md_.copia-" + PathTag(database)) == bytes)
      << "the complete copy";

  const RobotRun run = RunWithRobot(kProgram, {});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  EXPECT_TRUE(run.dialogs.empty());
  EXPECT_EQ(install_.SharedCheck(), "Si");
  const Files after = CurrentFiles();
  EXPECT_TRUE(after == before) << "every file in place with its bytes, no copy left; lost: " << FilesLost(before, after);
}

}  // namespace
