// /diagnostico on machines in the states support is asked about: the diagnosis changes nothing,
// its exit code says whether the real run would change something or be stopped, and the real
// unattended run made next changes exactly what was proposed (what, before, after, order),
// failing on the very file the diagnosis named as an impediment.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

#include "base/text.h"
#include "tests/support/change_record_file.h"
#include "tests/support/child_process.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/machine_state.h"
#include "tests/support/program_run.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/shell_links.h"
#include "tests/support/test_files.h"
#include "tools/sample/sample_databases.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

const std::string kFolder = "C:\\Tessaline\\";
const std::string kBackups = "C:\\Respaldos\\";
const std::string kLoadFolder = "C:\\Carga\\";
// The test's small drive (tests/support/wine_drives.sh): 8 MB.
const std::string kSmallDrive = "T:\\";
const std::wstring kProgramKey = L"SOFTWARE\\Velmora\\Tessaline_110";
constexpr DWORD kLongestRun = 180000;

void SetSetting(const char* file, const char* section, const char* key, const char* value) {
  WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(), Widen(file).c_str());
}

// "what: before -> after" of the lines of one kind, all programs' in turn.
Texts Lines(const ChangeRecordFile& record, const std::string& kind) {
  Texts lines;
  for (const RecordLine& line : record.OfKind(kind))
    lines.push_back(line.program + " " + line.what + ": " + line.before + " -> " + line.after);
  return lines;
}

class Diagnosis : public ::testing::Test {
 protected:
  Diagnosis() { Clean(); }
  ~Diagnosis() override { Clean(); }
  static void Clean() {
    for (const std::string& folder : {kFolder, kBackups, kLoadFolder}) RemoveTree(folder);
    for (const auto& [name, bytes] : FilesBelow(kSmallDrive)) DeleteFileW(Widen(kSmallDrive + name).c_str());
    RemoveTree(kSmallDrive + "Tsl\\");
    RemoveInstallationTraces();
  }
  static MachineState State() { return TakeMachineState({kFolder, kBackups, kLoadFolder, kSmallDrive}); }
  std::string RecordPath(const char* name) const { return records_.path() + name; }

  // The sample installation, repaired once by the verifier: a sound single-user machine.
  static void SoundInstallation() {
    ASSERT_EQ(MakeSampleInstallation(kFolder), 0u);
    ASSERT_EQ(RunProgram("Tsl110_Verif.exe", {"/silencioso"}, kLongestRun), 0u);
  }
  static void Server() {
    SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "SERVIDOR");
    SetSetting("Velmora.INI", "Tessa110", "TipoSeguridad", "SERVIDOR");
  }

  TempFolder records_;
};

struct MachineCase {
  const char* name;
  std::function<std::shared_ptr<void>()> prepare;  // what it returns is held during both runs
  const char* program;
  Texts arguments;          // the program's own, besides /diagnostico or /silencioso
  int diagnosisExitCode;    // 0 nothing to change, 4 changes pending, 3 stopped, 1 refused
  int realExitCode;
  std::string impediment;   // a file named by the diagnosis's impediment and the real run's failure
};

TEST_F(Diagnosis, ChangesNothingAndProposesWhatTheRealRunThenChanges) {
  const auto none = [] { return std::shared_ptr<void>(); };
  const MachineCase cases[] = {
      {"a sound installation", none, "Tsl110_Verif.exe", {}, 0, 0, ""},
      {"shortcuts deleted",
       [] {
         RemoveTree(ShellFolder(CSIDL_PROGRAMS) + "Velmora\\");
         DeleteFileW(Widen(ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "Tessaline 1.10.lnk").c_str());
         return std::shared_ptr<void>();
       },
       "Tsl110_Verif.exe", {}, 4, 0, ""},
      {"the settings file gone",
       [] {
         RemoveSettingsFile("Tessa110.ina");
         return std::shared_ptr<void>();
       },
       "Tsl110_Verif.exe", {}, 4, 0, ""},
      {"registry values wrong",
       [] {
         StoreString(HKEY_LOCAL_MACHINE, kProgramKey, L"TipoSeguridad", L"SERVIDOR-SL");
         StoreString(HKEY_LOCAL_MACHINE, kProgramKey, L"Ubicacion", L"C:\\Otra\\");
         return std::shared_ptr<void>();
       },
       "Tsl110_Verif.exe", {}, 4, 0, ""},
      {"a server that needs its share check",
       [] {
         Server();
         return std::shared_ptr<void>();
       },
       "Tsl110_Verif.exe", {}, 4, 0, ""},
      {"a server whose catalogue is held open",
       [] {
         Server();
         return std::shared_ptr<void>(std::make_shared<LockedFile>(kFolder + "Tslems.md_", FILE_SHARE_READ | FILE_SHARE_WRITE));
       },
       "Tsl110_Verif.exe", {}, 3, 3, kFolder + "Tslems.md_"},
      {"a move to a drive without room",
       [] {
         // Larger than the drive: the copies stop at the model company.
         WriteWholeFile(kFolder + "TsleEM.md_", std::string(12 * 1024 * 1024, 'm'));
         return std::shared_ptr<void>();
       },
       "Tsl110_TI.exe", {"/tipo:SERVIDOR-SL", "/ubicacion:" + kSmallDrive}, 3, 3, kFolder + "TsleEM.md_"},
      {"a terminal whose server is not found", none, "Tsl110_TI.exe", {"/tipo:RED"}, 1, 1, ""},
      {"a folder of new, known and damaged companies",
       [] {
         MakeFolder(kLoadFolder);
         sample::CreateCompanyFile(kLoadFolder + "TsleNueva.md_", {.name = "Nueva", .guid = "ID-NUEVA"});
         CopyFileW(Widen(kFolder + "Empresas\\TsleEsperanza.md_").c_str(),
                   Widen(kLoadFolder + "TsleEsperanza.md_").c_str(), FALSE);
         WriteWholeFile(kLoadFolder + "TsleDañada.md_", "esto no es una base de datos");
         return std::shared_ptr<void>();
       },
       "Tsl110_EMS.exe", {"/cargar:" + kLoadFolder}, 3, 3, kLoadFolder + "TsleDañada.md_"},
      {"users logged in", none, "Tsl110_USD.exe", {}, 4, 0, ""},
  };
  for (const MachineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Clean();
    SoundInstallation();
    const bool smallDrive = c.arguments.size() > 1 && c.arguments[1].find(kSmallDrive) != std::string::npos;
    if (smallDrive) {
      ULARGE_INTEGER room = {};
      ASSERT_TRUE(GetDiskFreeSpaceExW(Widen(kSmallDrive).c_str(), &room, nullptr, nullptr));
      if (room.QuadPart > 64ull * 1024 * 1024) {
        std::cout << "[ SKIPPED  ] " << c.name << ": this machine refused the small drive's mount\n";
        continue;
      }
    }
    for (const char* record : {"diagnostico.txt", "real.txt"}) DeleteFileW(Widen(RecordPath(record)).c_str());
    const std::shared_ptr<void> held = c.prepare();
    const MachineState before = State();

    Texts diagnosis = c.arguments;
    diagnosis.insert(diagnosis.end(), {"/diagnostico", "/silencioso", "/bitacora:" + RecordPath("diagnostico.txt")});
    EXPECT_EQ(RunProgram(c.program, diagnosis, kLongestRun), static_cast<DWORD>(c.diagnosisExitCode));
    EXPECT_THAT(Differences(before, State()), IsEmpty()) << "the diagnosis changed the machine";
    const ChangeRecordFile proposed = ReadChangeRecord(RecordPath("diagnostico.txt"));
    EXPECT_EQ(proposed.problem, "");
    EXPECT_THAT(proposed.OfKind("cambio"), IsEmpty());
    if (c.diagnosisExitCode == 0) {
      EXPECT_THAT(proposed.OfKind("propuesto"), IsEmpty());
    }

    Texts real = c.arguments;
    real.insert(real.end(), {"/silencioso", "/bitacora:" + RecordPath("real.txt")});
    EXPECT_EQ(RunProgram(c.program, real, kLongestRun), static_cast<DWORD>(c.realExitCode));
    const ChangeRecordFile made = ReadChangeRecord(RecordPath("real.txt"));
    EXPECT_EQ(made.problem, "");
    EXPECT_EQ(Lines(proposed, "propuesto"), Lines(made, "cambio"));

    // A run that would be refused or stopped says by what.
    if (c.diagnosisExitCode == 1 || c.diagnosisExitCode == 3) {
      EXPECT_THAT(proposed.OfKind("impedimento"), ::testing::Not(IsEmpty()));
    }
    if (!c.impediment.empty()) {
      const std::vector<RecordLine> impediments = proposed.OfKind("impedimento");
      ASSERT_FALSE(impediments.empty());
      bool named = false;
      for (const RecordLine& line : impediments) named = named || line.what.find(c.impediment) != std::string::npos;
      EXPECT_TRUE(named) << "no impediment names " << c.impediment;
      bool failed = false;
      for (const RecordLine& line : made.lines)
        failed = failed || ((line.kind == "fallo" || line.kind == "mensaje") && line.what.find(c.impediment) != std::string::npos);
      EXPECT_TRUE(failed) << "the real run did not fail on " << c.impediment;
    }
  }
}

// Without /silencioso one box at the end tells what would change; nothing else is shown.
TEST_F(Diagnosis, ByHandOneBoxTellsWhatWouldChange) {
  SoundInstallation();
  const MachineState before = State();
  RobotRun run = RunWithRobot("Tsl110_USD.exe", {"answer OK"}, {.arguments = {"/diagnostico"}});
  EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  EXPECT_EQ(run.programExitCode, 4) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_THAT(run.dialogs[0].text, StartsWith("Diagnóstico:\r\n\r\nEl programa haría estos cambios:"));
  EXPECT_THAT(run.dialogs[0].text, HasSubstr("usuario Usuario1: True -> False"));
  EXPECT_THAT(Differences(before, State()), IsEmpty());

  RobotRun sound = RunWithRobot("Tsl110_Verif.exe", {"answer OK"}, {.arguments = {"/diagnostico"}});
  EXPECT_EQ(sound.programExitCode, 0) << sound.log;
  ASSERT_EQ(sound.dialogs.size(), 1u) << sound.log;
  EXPECT_EQ(sound.dialogs[0].text, "Diagnóstico: no hay nada que cambiar.");
}

// The example of the README and LEEME.txt (resources/diagnosticar_terminal.cmd), run by cmd.exe as
// a remote execution tool runs it: its exit code says whether the machine needs a change, and
// the machine is left as it was.
TEST_F(Diagnosis, TheExampleScriptDiagnosesIntoOneRecordAndReportsByItsExitCode) {
  ASSERT_EQ(MakeSampleInstallation(kFolder), 0u);
  SetEnvironmentVariableW(L"SERVIDOR", Widen(kFolder).c_str());
  SetEnvironmentVariableW(L"BITACORA", Widen(RecordPath("comun.txt")).c_str());
  struct Step {
    const char* name;
    bool repairFirst;
    DWORD exitCode;
  } steps[] = {{"a machine never repaired", false, 4}, {"the same machine repaired", true, 0}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.repairFirst) {
      ASSERT_EQ(RunProgram("Tsl110_Verif.exe", {"/silencioso"}, kLongestRun), 0u);
    }
    const MachineState before = State();
    ChildProcess script({L"C:\\windows\\system32\\cmd.exe", L"/c", Widen(ProgramsFolder() + "diagnosticar_terminal.cmd")});
    ASSERT_TRUE(script.started()) << script.startFailure();
    EXPECT_EQ(script.WaitForExit(kLongestRun), step.exitCode);
    EXPECT_THAT(Differences(before, State()), IsEmpty());
  }
  SetEnvironmentVariableW(L"SERVIDOR", nullptr);
  SetEnvironmentVariableW(L"BITACORA", nullptr);
  // Both runs in the one record, the first with its proposals.
  const ChangeRecordFile record = ReadChangeRecord(RecordPath("comun.txt"));
  EXPECT_EQ(record.problem, "");
  EXPECT_EQ(record.OfKind("resultado").size(), 2u);
  EXPECT_THAT(record.OfKind("propuesto"), ::testing::Not(IsEmpty()));
  EXPECT_EQ(record.Outcome(), "código de salida 0: nada que cambiar");
}

}  // namespace
