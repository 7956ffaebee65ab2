// Every program of the suite run from the command lines a deployment script may write, on the
// sample installation of mkinstall.exe: a line that cannot be read never shows a box or changes
// anything, a record that cannot be kept stops the run before any change, a reader keeping the
// record open never makes the run wait, and a sound machine gets no change.
#include <windows.h>
#include <shlobj.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "base/text.h"
#include "tests/support/change_record_file.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/machine_state.h"
#include "tests/support/program_run.h"
#include "tests/support/shell_links.h"
#include "tests/support/stand_in.h"
#include "tests/support/test_files.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

const std::string kFolder = "C:\\Tessaline\\";
const std::string kBackups = "C:\\Respaldos\\";
// Far beyond any run here: only a run that waits for a click, or a hung one, reaches it.
constexpr DWORD kLongestRun = 120000;

const char* const kPrograms[] = {"Tsl110_EMS.exe", "Tsl110_TI.exe", "Tsl110_Verif.exe", "Tsl110_USD.exe",
                                 "Tsl110_redXP.exe"};

// The values of a settings file's text, as "file [section] key" -> value (the record's naming).
std::map<std::string, std::string> SettingsValues(const std::string& file) {
  std::map<std::string, std::string> values;
  const std::string path = WindowsFolder() + file;
  if (!PathExists(path)) return values;
  std::string section;
  std::istringstream text(ReadWholeFile(path));
  for (std::string line; std::getline(text, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
    } else if (const size_t equals = line.find('='); equals != std::string::npos) {
      values[file + " [" + section + "] " + line.substr(0, equals)] = FromAnsi(line.substr(equals + 1));
    }
  }
  return values;
}

std::map<std::string, std::string> AllSettingsValues() {
  std::map<std::string, std::string> values = SettingsValues("Tessa110.ina");
  values.merge(SettingsValues("Velmora.INI"));
  return values;
}

class UnattendedRuns : public ::testing::Test {
 protected:
  UnattendedRuns() {
    Clean();
    EXPECT_EQ(MakeSampleInstallation(kFolder), 0u);
  }
  ~UnattendedRuns() override { Clean(); }
  static void Clean() {
    RemoveTree(kFolder);
    RemoveTree(kBackups);
    RemoveInstallationTraces();
  }
  static MachineState State() { return TakeMachineState({kFolder, kBackups}); }
  std::string RecordPath() const { return records_.path() + "bitácora.txt"; }

  TempFolder records_;
};

// What a script may get wrong: a slip, a typo, a word too many. Each program refuses the line
// with exit code 2, tells why on the console it was started from, shows nothing and changes
// nothing; a record it could open holds the reason.
TEST_F(UnattendedRuns, ACommandLineThatCannotBeReadShowsNothingAndChangesNothing) {
  struct Case {
    const char* name;
    Texts arguments;        // "REC" stands for the record's file
    const char* reason;     // on the console and in the record
    const char* onlyFor;    // the one program the case is for; null: every program
  } cases[] = {
      {"usage with silence", {"/?", "/silencioso"}, "El argumento /? se usa solo", nullptr},
      {"usage with a record", {"/?", "/bitacora:REC"}, "El argumento /? se usa solo", nullptr},
      {"a typo of /silencioso", {"/silenciso", "/bitacora:REC"}, "Argumento desconocido: /silenciso", nullptr},
      {"no slash", {"silencioso"}, "No es un argumento: silencioso", nullptr},
      // "/ubicacion:C:\Datos de Tsl\" /silencioso, as Windows splits it: one word.
      {"a quoted folder ending with a backslash", {"/ubicacion:C:\\Datos de Tsl\" /silencioso", "/bitacora:REC"},
       "contiene comillas", "Tsl110_TI.exe"},
      {"the change without /silencioso", {"/tipo:SERVIDOR", "/bitacora:REC"}, "se usa solo con /silencioso",
       "Tsl110_TI.exe"},
      {"the load without /silencioso", {"/cargar:C:\\Respaldos\\", "/bitacora:REC"}, "se usa solo con /silencioso",
       "Tsl110_EMS.exe"},
      // Refused by the program itself once the line was read.
      {"the load of a folder that is not there", {"/cargar:C:\\No existe\\", "/silencioso", "/bitacora:REC"},
       "La carpeta de /cargar no existe", "Tsl110_EMS.exe"},
  };
  const MachineState before = State();
  for (const char* program : kPrograms) {
    for (const Case& c : cases) {
      if (c.onlyFor && std::string(c.onlyFor) != program) continue;
      SCOPED_TRACE(std::string(program) + ": " + c.name);
      DeleteFileW(Widen(RecordPath()).c_str());
      Texts arguments = c.arguments;
      bool recorded = false;
      for (std::string& argument : arguments)
        if (argument == "/bitacora:REC") {
          argument = "/bitacora:" + RecordPath();
          recorded = true;
        }

      const CapturedRun run = RunProgramCapturingErrors(program, arguments, kLongestRun);

      EXPECT_EQ(run.exitCode, 2u);
      EXPECT_THAT(run.errorOutput, HasSubstr(c.reason));
      EXPECT_THAT(run.errorOutput, HasSubstr("Escriba /? para ver los argumentos del programa."));
      // A script running several programs learns which one refused.
      const std::string name(program);
      EXPECT_THAT(run.errorOutput, HasSubstr(name.substr(0, name.size() - 4) + ": "));
      EXPECT_THAT(Differences(before, State()), IsEmpty());
      if (recorded) {
        const ChangeRecordFile record = ReadChangeRecord(RecordPath());
        EXPECT_EQ(record.problem, "");
        ASSERT_EQ(record.OfKind("fallo").size(), 1u);
        EXPECT_THAT(record.OfKind("fallo")[0].what, HasSubstr(c.reason));
        EXPECT_THAT(record.Changes(), IsEmpty());
        EXPECT_EQ(record.Outcome(), "código de salida 2: argumentos equivocados");
      }
    }
  }
}

// A /bitacora that cannot be the record is found before anything changes: exit 2, the reason
// on the console, and the file named is left as it was.
TEST_F(UnattendedRuns, ARecordThatCannotBeKeptStopsTheRunBeforeAnyChange) {
  WriteWholeFile(records_.path() + "notas.txt", "notas del administrador\r\n");
  struct Case {
    const char* name;
    std::string record;
    const char* reason;
  } cases[] = {
      {"a folder that does not exist", records_.path() + "no existe\\bitácora.txt", "La carpeta de la bitácora no existe"},
      {"a folder", records_.path(), "es una carpeta"},
      {"a file that is no record", records_.path() + "notas.txt", "no es una bitácora"},
      {"the catalogue database", kFolder + "Tslems.md_", "no es una bitácora"},
  };
  for (const char* program : kPrograms) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program) + ": " + c.name);
      const MachineState before = State();
      const std::string notes = ReadWholeFile(records_.path() + "notas.txt");
      Texts arguments = {"/silencioso", "/bitacora:" + c.record};
      if (std::string(program) == "Tsl110_TI.exe") arguments.push_back("/tipo:SERVIDOR");
      if (std::string(program) == "Tsl110_EMS.exe") arguments.push_back("/cargar:" + kBackups);

      const CapturedRun run = RunProgramCapturingErrors(program, arguments, kLongestRun);

      EXPECT_EQ(run.exitCode, 2u);
      EXPECT_THAT(run.errorOutput, HasSubstr(c.reason));
      EXPECT_THAT(Differences(before, State()), IsEmpty());
      EXPECT_EQ(ReadWholeFile(records_.path() + "notas.txt"), notes);
    }
  }
}

// A person reading the record while the verifier repairs: the run neither waits nor fails.
TEST_F(UnattendedRuns, AReaderMayKeepTheRecordOpen) {
  WriteWholeFile(RecordPath(), "\xEF\xBB\xBF");
  const LockedFile reader(RecordPath(), FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ);
  ASSERT_TRUE(reader.held());
  const ULONGLONG began = GetTickCount64();

  const DWORD exitCode = RunProgram("Tsl110_Verif.exe", {"/silencioso", "/bitacora:" + RecordPath()}, kLongestRun);

  EXPECT_EQ(exitCode, 0u);
  // Each line would have waited its 20 s for the reader.
  EXPECT_LT(GetTickCount64() - began, 20000u);
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  EXPECT_EQ(record.problem, "");
  EXPECT_THAT(record.Changes(), ::testing::Not(IsEmpty()));
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
}

// Run again on the machine it left, each program finds nothing to do: it changes nothing (not a
// file's time), records no change and ends 0.
TEST_F(UnattendedRuns, ASoundMachineGetsNoChange) {
  struct Case {
    const char* program;
    Texts arguments;
  } cases[] = {
      {"Tsl110_Verif.exe", {"/silencioso"}},
      {"Tsl110_USD.exe", {"/silencioso"}},
      {"Tsl110_EMS.exe", {"/cargar:" + kBackups, "/silencioso"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    ASSERT_EQ(RunProgram(c.program, c.arguments, kLongestRun), 0u);
    const MachineState before = State();
    DeleteFileW(Widen(RecordPath()).c_str());
    Texts arguments = c.arguments;
    arguments.push_back("/bitacora:" + RecordPath());

    EXPECT_EQ(RunProgram(c.program, arguments, kLongestRun), 0u);

    EXPECT_THAT(Differences(before, State()), IsEmpty());
    const ChangeRecordFile record = ReadChangeRecord(RecordPath());
    EXPECT_EQ(record.problem, "");
    EXPECT_THAT(record.Changes(), IsEmpty());
    EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
  }
  // The shortcuts' group holds them; no menu keeps an empty one.
  for (int menu : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
    const std::string group = ShellFolder(menu) + "Velmora\\";
    if (PathExists(group)) {
      EXPECT_THAT(FilesBelow(group), ::testing::Not(IsEmpty())) << group;
    }
  }
}

// Each real change once, with its true before and after: the settings values and registry
// values that differ after a repair, the folders and shortcuts that appeared, each matched by
// one line of the record, and no line for anything that did not change.
TEST_F(UnattendedRuns, TheRecordHoldsEachRealChangeOnce) {
  const std::map<std::string, std::string> settingsBefore = AllSettingsValues();
  const MachineState before = State();

  ASSERT_EQ(RunProgram("Tsl110_Verif.exe", {"/silencioso", "/bitacora:" + RecordPath()}, kLongestRun), 0u);

  const std::map<std::string, std::string> settingsAfter = AllSettingsValues();
  const std::vector<std::string> differences = Differences(before, State());
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.problem, "");
  // A thing made and removed again by the same run (the shortcut maker's link and group in the
  // other menu) is two real changes that leave nothing: such a pair nets out. Anything else is
  // recorded once.
  const std::vector<RecordLine> changes = record.OfKind("cambio");
  std::map<std::string, const RecordLine*> recorded;
  std::map<std::string, std::string> whatOfPath;  // a link is made as "acceso directo", deleted as "archivo"
  for (const RecordLine& line : changes) {
    std::string path = line.what;
    for (const char* kind : {"acceso directo ", "archivo ", "carpeta "})
      if (path.rfind(kind, 0) == 0) path = path.substr(std::string(kind).size());
    const auto [earlier, first] = whatOfPath.emplace(path, line.what);
    if (first) {
      recorded.emplace(line.what, &line);
      continue;
    }
    const RecordLine& made = *recorded.at(earlier->second);
    const bool madeThenRemoved = made.before.empty() && line.before == "existía" &&
                                 (line.after == "eliminada" || line.after == "eliminado");
    EXPECT_TRUE(madeThenRemoved) << "recorded twice: " << line.what;
    recorded.erase(earlier->second);
    whatOfPath.erase(earlier);
  }

  std::set<std::string> expected;
  for (const auto& [name, value] : settingsAfter) {
    const auto was = settingsBefore.find(name);
    const std::string old = was == settingsBefore.end() ? "" : was->second;
    if (old == value) continue;
    expected.insert(name);
    const auto line = recorded.find(name);
    ASSERT_NE(line, recorded.end()) << "not recorded: " << name;
    EXPECT_EQ(line->second->before, old) << name;
    EXPECT_EQ(line->second->after, value) << name;
  }
  const std::string valueMark = "+ valor ", folderMark = "+ carpeta ", fileMark = "+ archivo ";
  for (const std::string& difference : differences) {
    if (difference.rfind(valueMark, 0) == 0) {
      const std::string rest = difference.substr(valueMark.size());
      const size_t equals = rest.find(" = ");
      const std::string name = "HKEY_LOCAL_MACHINE\\" + rest.substr(0, equals);
      expected.insert(name);
      const auto line = recorded.find(name);
      ASSERT_NE(line, recorded.end()) << "not recorded: " << name;
      EXPECT_EQ(line->second->after, rest.substr(equals + 3)) << name;
    } else if (difference.rfind(folderMark, 0) == 0) {
      const std::string folder = difference.substr(folderMark.size(), difference.find(" atributos") - folderMark.size());
      expected.insert("carpeta " + folder);
      EXPECT_EQ(recorded.count("carpeta " + folder), 1u) << "not recorded: " << folder;
    } else if (difference.rfind(fileMark, 0) == 0 && difference.find(".lnk ") != std::string::npos) {
      const std::string link = difference.substr(fileMark.size(), difference.find(" atributos") - fileMark.size());
      expected.insert("acceso directo " + link);
      EXPECT_EQ(recorded.count("acceso directo " + link), 1u) << "not recorded: " << link;
    }
  }
  // The desktop's copy, and keys created, are the rest; nothing else is claimed.
  for (const auto& [what, line] : recorded) {
    const bool keyCreated = line->after == "clave creada";
    const bool desktopCopy = line->after.rfind("copiado de ", 0) == 0;
    if (expected.count(what) || keyCreated || desktopCopy) continue;
    ADD_FAILURE() << "recorded, but no such change: " << what;
  }
}

}  // namespace
