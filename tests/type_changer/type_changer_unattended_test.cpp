// Tsl110_TI.exe run from a command line, as an administrator's script runs it, watched by the UI
// robot. In this test's prefix D: is a local disk and M: a network drive. The programs handed
// over to are stand-ins that record their start in "<their path>.started".
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "base/text.h"
#include "common/settings_file.h"
#include "common/system_folders.h"
#include "tests/support/change_record_file.h"
#include "tests/support/child_process.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/shell_links.h"
#include "tests/support/stand_in.h"
#include "tests/type_changer/type_changer_fixture.h"
#include "type_changer/frmTipoInst.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using Form = frmTipoInst;
using Snapshot = std::map<std::string, std::string>;

const char* const kProgram = "Tsl110_TI.exe";
// Where a move to D:\Datos ends up: the program adds the Tsl folder to the folder it is given.
const char* const kMoveTarget = "D:\\Datos\\Tsl\\";
const char* const kServerFolder = "M:\\Tsl\\";
const std::wstring kAppDefaults = L"Software\\Wine\\AppDefaults\\Tsl110_TI.exe";
const char* const kNoServer =
    "No se existe comunicación entre el servidor y esta terminal, verfique la conexión entre ambos.";

// Builds a robot step for a control, such as "click 5" for id 5.
std::string Step(const char* step, int id) { return std::string(step) + " " + std::to_string(id); }
// The index counts the list's entries from 0; index 3 in the type list is the network terminal and
// 2 is SERVIDOR-SL, as the window comparison below relies on.
std::string Pick(int list, int index) { return Step("select", list) + " " + std::to_string(index); }
std::string Setting(const char* key) { return ReadIniValue("Tessa110.ina", "Tessa110", key); }

// Every value below the key and its subkeys, as "path\name" -> data.
void AddRegistryValues(HKEY root, const std::wstring& path, Snapshot& into) {
  HKEY key = nullptr;
  // A key that is not there adds nothing, so a snapshot can also be taken before the program has
  // created its keys.
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  wchar_t name[256];
  BYTE data[2048];
  for (DWORD i = 0;; ++i) {
    // Both sizes are in-out parameters: the call overwrites them with the lengths it found, so
    // they are set anew for each value.
    DWORD nameSize = 256, dataSize = sizeof data, type = 0;
    if (RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    // Text is kept as it is, other types as their size: a DWORD shows as "4 bytes" whatever its
    // number.
    into["registro " + Narrow(path) + "\\" + Narrow(name)] =
        type == REG_SZ ? Narrow(reinterpret_cast<const wchar_t*>(data)) : std::to_string(dataSize) + " bytes";
  }
  // The names are gathered first so that this key can be closed before the recursion opens the
  // next one.
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = 256;
    if (RegEnumKeyExW(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(name);
  }
  RegCloseKey(key);
  for (const std::wstring& subkey : subkeys) AddRegistryValues(root, path + L"\\" + subkey, into);
}

// The files of a folder, without the stand-ins' start records.
void AddFiles(const std::string& folder, Snapshot& into) {
  // Start records are left out because the window and the unattended run do not start the same
  // programs; with them, two equal installations would compare as different.
  for (const auto& [name, contents] : FilesBelow(folder))
    if (!EndsWithIgnoringCase(name, ".started")) into["archivo " + folder + name] = contents;
}

// What a change leaves on the machine: both settings files, the registry keys the installation
// is recorded in, the shortcuts and their targets, and the files of the folders named.
Snapshot MachineState(const std::vector<std::string>& folders) {
  // The keys begin with words such as "registro", "archivo" and "acceso", which keeps the sources
  // apart in one map and shows in a failed comparison where the difference lies.
  Snapshot state;
  for (const char* file : {"Tessa110.ina", "Velmora.INI"}) state[file] = ReadWholeFile(WindowsFolder() + file);
  for (const wchar_t* key : {L"SOFTWARE\\Velmora", L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tessa110.exe",
                             L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DInst_Velmora"})
    AddRegistryValues(HKEY_LOCAL_MACHINE, key, state);
  // Shortcuts may be in the user's own programs folder or in the one shared by all users, so both
  // are read. The link's target is stored in place of the file's bytes.
  for (bool perUser : {true, false}) {
    const std::string group = ::ProgramsFolder(perUser) + "Velmora\\";
    for (const auto& [name, contents] : FilesBelow(group)) state["acceso " + group + name] = LinkTarget(group + name);
  }
  state["escritorio"] = LinkTarget(DesktopFolder() + "Tessaline 1.10.lnk");
  for (const std::string& folder : folders) AddFiles(folder, state);
  return state;
}

class TypeChangerCommandLine : public ::testing::Test {
 protected:
  TypeChangerCommandLine() {
    // Set before any run, since the program's handling of a refused server drive depends on the
    // Windows version; the Vista test overwrites this value.
    StoreString(HKEY_CURRENT_USER, kAppDefaults, L"Version", L"winxp");
    Prepare("SERVIDOR");
  }
  ~TypeChangerCommandLine() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kAppDefaults.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kAppDefaults.c_str());
    // Runs while the temporary folders still exist: members are destroyed after the destructor's
    // body.
    CleanPrefix();
  }

  // A local installation of the type in its folder, D:\Datos there to move to, no share on M:.
  void Prepare(const char* type) {
    WaitForStandInsToEnd();
    CleanPrefix();
    // These records lie in the temporary folder, outside the drive roots that CleanPrefix empties.
    // Left there, they would add to the next case's start counts.
    for (const char* file : {"Tessa110.exe", "Lib\\Tsl110_RedXP.exe"}) DeleteFileW(Widen(location_ + file + ".started").c_str());
    CreateLocalInstallation(location_);
    // Comes after CleanPrefix, which removes the settings file this line writes.
    RecordInSettingsFile(type, location_);
    MakeFolder("D:\\Datos");
    // Without this, a run that writes no record could be judged by the previous run's.
    DeleteFileW(Widen(RecordPath()).c_str());
  }
  // A server's share on M: whose main program is the stand-in.
  static void PrepareServerShare() {
    CreateServerShare("M:\\");
    // The share is made with a text file as Tessa110.exe; this copy replaces it with a program
    // that can be started.
    CopyFileW(Widen(::ProgramsFolder() + "stub_main.exe").c_str(), L"M:\\Tsl\\Tessa110.exe", FALSE);
  }

  RobotRun Run(std::vector<std::string> arguments, const std::vector<std::string>& script = {}) {
    // ":REC" at the end of an argument stands for the record file, whose path is known only at run
    // time. Cutting three characters keeps the colon: "/Bitacora:REC" becomes "/Bitacora:"
    // followed by the path.
    for (std::string& argument : arguments)
      if (EndsWithIgnoringCase(argument, ":REC")) argument = argument.substr(0, argument.size() - 3) + RecordPath();
    RobotRun run = RunWithRobot(kProgram, script, {.arguments = arguments});
    // Checks the robot itself; the program's own exit code is left to the caller, since many cases
    // expect a failure.
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    return run;
  }
  // The accented letter makes every run that is given a record file pass a non-ASCII path on its
  // command line.
  std::string RecordPath() const { return records_.path() + "bitácora.txt"; }
  std::string Settings() const { return ReadWholeFile(WindowsFolder() + "Tessa110.ina"); }

  // Must stay above location_, which is initialised from root_; members are initialised in the
  // order they are declared.
  TempFolder root_, records_;
  const std::string location_ = root_.path() + "Tsl\\";
};

// Runs one command line per case on a fresh SERVIDOR installation and checks exit code, windows
// and what was recorded. Expected here are 0 for done, 1 for a server that cannot be used and 2
// for arguments that are refused. The quoted-folder case passes one single argument: on a Windows
// command line a backslash before a quote escapes it, so "/ubicacion:D:\Datos\" swallows the
// /silencioso after it. The run must then end with 2 and still show no box.
TEST_F(TypeChangerCommandLine, CommandLinesAndTheirOutcomes) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    const char* type;      // recorded in Tessa110.ina; nullptr: nothing recorded
    std::string location;  // recorded with it
    std::vector<std::string> script = {};  // the robot's steps: none for a run that shows nothing
    std::string box = {};  // the text a box shows first; empty when no window may appear
  } cases[] = {
      {"the same type again", {"/silencioso", "/tipo:SERVIDOR"}, 0, "SERVIDOR", location_},
      {"letter case ignored", {"/SILENCIOSO", "/Tipo:servidor-sl", "/Bitacora:REC"}, 0, "SERVIDOR-SL", location_},
      {"single user recorded as server", {"/silencioso", "/tipo:MonoUsuario"}, 0, "SERVIDOR", location_},
      {"a move", {"/silencioso", "/tipo:SERVIDOR", "/ubicacion:D:\\Datos"}, 0, "SERVIDOR", kMoveTarget},
      {"a move named with its Tsl folder", {"/silencioso", "/tipo:SERVIDOR-SL", "/ubicacion:D:\\Datos\\tsl"}, 0,
       "SERVIDOR-SL", "D:\\Datos\\tsl\\"},
      {"no type", {"/silencioso"}, 2, nullptr, ""},
      {"an unknown type", {"/silencioso", "/tipo:TERMINAL-IND"}, 2, nullptr, ""},
      {"a type without its value", {"/silencioso", "/tipo"}, 2, nullptr, ""},
      {"a folder for a network terminal", {"/silencioso", "/tipo:RED", "/ubicacion:D:\\Datos"}, 2, nullptr, ""},
      {"a server for a local type", {"/silencioso", "/tipo:SERVIDOR", "/servidor:M:\\Tsl\\"}, 2, nullptr, ""},
      {"a server that names no drive", {"/silencioso", "/tipo:RED", "/servidor:\\\\servidor\\Tsl\\"}, 2, nullptr, ""},
      {"a server folder other than Tsl", {"/silencioso", "/tipo:RED", "/servidor:M:\\Otro\\"}, 2, nullptr, ""},
      {"a folder without its drive", {"/silencioso", "/tipo:SERVIDOR", "/ubicacion:Datos"}, 2, nullptr, ""},
      {"a folder that is not there", {"/silencioso", "/tipo:SERVIDOR", "/ubicacion:D:\\No hay\\Tsl"}, 2, nullptr, ""},
      {"a folder Windows' settings cannot hold", {"/silencioso", "/tipo:SERVIDOR", "/ubicacion:D:\\Datos\\Ωmega"}, 2,
       nullptr, ""},
      {"no server found", {"/silencioso", "/tipo:RED"}, 1, nullptr, ""},
      {"a local disk named as the server", {"/silencioso", "/tipo:RED", "/servidor:D:"}, 1, nullptr, ""},
      {"a type without silence: no box either", {"/tipo:RED"}, 2, nullptr, ""},
      {"a quoted folder ending with a backslash", {"/tipo:SERVIDOR", "/ubicacion:D:\\Datos\" /silencioso"}, 2,
       nullptr, ""},
      {"usage", {"/?"}, 0, nullptr, "", {"answer OK"}, "Tsl110_TI.exe /tipo:TIPO [/ubicacion:CARPETA]"},
      {"record only: the window as always", {"/bitacora:REC"}, 0, nullptr, "", {"waitwindow", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare("SERVIDOR");
    // Taken after Prepare, so that a later difference can come only from the run.
    const std::string settings = Settings();
    RobotRun run = Run(c.arguments, c.script);
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    // Three kinds of case: no script means no window may appear, a script with a box text means
    // exactly one dialog, and a script without one means the program's main window.
    if (c.script.empty()) {
      EXPECT_THAT(run.windows, IsEmpty()) << run.log;
    } else if (!c.box.empty()) {
      // Asserted, because the next lines index the first dialog.
      ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
      EXPECT_THAT(run.dialogs[0].text, StartsWith(c.box));
      EXPECT_EQ(run.dialogs[0].title, "Tessaline");
    } else {
      EXPECT_THAT(run.windows, Contains(HasSubstr("(TslTipoInst)"))) << run.log;
    }
    if (c.type) {
      EXPECT_EQ(Setting("TipoSeguridad"), c.type);
      EXPECT_EQ(Setting("Ubicacion"), c.location);
      // Prepare writes the settings file but not this key, so a value found here was recorded by
      // the run, even where the type and folder stay the same.
      EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"Ubicacion"), Widen(c.location));
      EXPECT_EQ(ReadIniValue("Tessa110.ina", "Instalacion", "FechaUltimaInst"), TodayAsInstallationDate());
      EXPECT_TRUE(PathExists(c.location + "Tslems.md_"));
    } else {
      // The file is compared as a whole, so a changed date or an added section would show as well
      // as a changed type.
      EXPECT_EQ(Settings(), settings) << "nothing recorded";
      EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
      // D:\Datos itself is made by Prepare; the Tsl folder inside it would be the trace of a move
      // that had begun.
      EXPECT_FALSE(PathExists("D:\\Datos\\Tsl"));
    }
  }
}

TEST_F(TypeChangerCommandLine, TheUsageNamesEveryArgumentAndTheFourTypes) {
  RobotRun run = Run({"/?"}, {"answer OK"});
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].icon, "information");
  // "SERVIDOR" is looked for with its line end, because the bare word would also be found inside
  // "SERVIDOR-SL".
  for (const char* word : {"/tipo:TIPO", "/ubicacion:CARPETA", "/servidor:CARPETA", "/silencioso", "/bitacora:ARCHIVO",
                           "MONOUSUARIO", "SERVIDOR\r\n", "SERVIDOR-SL", "RED", "Códigos de salida"})
    EXPECT_THAT(run.dialogs[0].text, HasSubstr(word));
  EXPECT_THAT(run.windows, Contains(HasSubstr("Tessaline"))) << run.log;
}

TEST_F(TypeChangerCommandLine, RefusalsAndFailuresTellTheirExitCodeAndRecordNoSetting) {
  // Declared outside the table because a case's prepare step fills it by reference, and the lock
  // has to last until the program has ended.
  std::optional<LockedFile> held;
  struct Case {
    const char* name;
    // Runs after Prepare and spoils one thing in the sound installation.
    std::function<void()> prepare;
    std::vector<std::string> arguments;
    // In this table 1 goes with a run refused before it begins its changes, 3 with changes that
    // could not be completed.
    int exitCode;
    std::string message;  // a prefix of the first recorded message
  } cases[] = {
      {"a stored type none of the four", [] { RecordInSettingsFile("TERMINAL-IND", "C:\\Tsl\\"); },
       {"/tipo:SERVIDOR"}, 1, "Error al abrir el registro del programa. / Error # 300;"},
      {"no program folder stored", [] { WriteIniValue("Tessa110.ina", "Tessa110", "Ubicacion", "", false); },
       {"/tipo:SERVIDOR"}, 1, "Error al abrir el registro del programa. / Error # 301;"},
      {"no server found", [] {}, {"/tipo:RED"}, 1, kNoServer},
      {"a mapped drive without the verifier file", [] { CreateServerShare("M:\\", false); },
       {"/tipo:RED", "/servidor:m:\\tsl\\"}, 1,
       "No se puede localizar el archivo verificador de la instalación en el servidor de Tessaline v 1.10"},
      {"a file that cannot be copied", [&] { held.emplace(location_ + "Tslems.md_"); },
       {"/tipo:SERVIDOR", "/ubicacion:D:\\Datos"}, 3,
       "No se guardaron los cambios del tipo de instalación: no se pudo copiar " + location_ + "Tslems.md_ a " +
           kMoveTarget + "Tslems.md_."},
      {"a foreign type in the registry",
       [] { StoreString(HKEY_LOCAL_MACHINE, kProgramKey, L"TipoSeguridad", L"TERMINAL-IND"); }, {"/tipo:SERVIDOR"}, 3,
       "No se guardaron los cambios del tipo de instalación."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare("SERVIDOR");
    c.prepare();
    // Passes when the case locks no file; when it does, the lock must really be held, or the copy
    // would succeed and the case would test nothing.
    ASSERT_TRUE(!held || held->held());
    // Read after the case's own preparation, since two of the cases change Tessa110.ina
    // themselves.
    const std::string settings = Settings();
    std::vector<std::string> arguments = {"/silencioso", "/bitacora:REC"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    RobotRun run = Run(arguments);
    // Released before the next Prepare, which writes the same file again.
    held.reset();
    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_THAT(run.windows, IsEmpty()) << run.log;
    EXPECT_EQ(Settings(), settings) << "nothing recorded";
    const ChangeRecordFile record = ReadChangeRecord(RecordPath());
    ASSERT_EQ(record.problem, "");
    ASSERT_FALSE(record.Messages().empty());
    EXPECT_THAT(record.Messages()[0], StartsWith(c.message));
    // Other changes may be recorded, as a copy made before the one that failed; a line about the
    // settings file may not.
    for (const std::string& change : record.Changes()) EXPECT_THAT(change, ::testing::Not(HasSubstr("Tessa110.ina")));
    EXPECT_THAT(record.Outcome(), StartsWith("código de salida " + std::to_string(c.exitCode)));
    // A program started by mistake gets time to write its start record before the counts are read.
    WaitForStandInsToEnd();
    // Counts cannot be negative, so a sum of 0 means that neither the main program, the share
    // check nor the server's program was started.
    EXPECT_EQ(StartsOf(location_ + "Tessa110.exe") + StartsOf(location_ + "Lib\\Tsl110_RedXP.exe") +
                  StartsOf("M:\\Tsl\\Tessa110.exe"),
              0)
        << "nothing started";
  }
}

// Unattended nobody can choose between the moved catalogue and another one the new folder holds:
// the move stops before any change, naming both. Equal bytes (an interrupted move's copy) are
// simply kept.
TEST_F(TypeChangerCommandLine, AnotherCatalogueInTheNewFolderStopsTheMoveBeforeAnyChange) {
  struct Case {
    const char* name;
    bool otherBytes;
    int exitCode;
  } cases[] = {
      {"another catalogue", true, 3},
      {"the same bytes", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare("SERVIDOR");
    // "otro" is four bytes long, which the "(4 bytes" in the expected message below relies on.
    const std::string catalogue = c.otherBytes ? std::string("otro") : ReadWholeFile(location_ + "Tslems.md_");
    CreateFileAt(std::string(kMoveTarget) + "Tslems.md_", catalogue);
    // The second catalogue is given the bytes of the one being moved, so that Tslems.md_ alone can
    // stop the move. CreateFileAt's default text would differ, as it names the file's path.
    CreateFileAt(std::string(kMoveTarget) + "TsleEM.md_", ReadWholeFile(location_ + "TsleEM.md_"));
    // Covers both the old folder and the whole of D:\Datos, so a stray file beside the Tsl folder
    // would show too.
    const Snapshot before = MachineState({location_, "D:\\Datos\\"});

    RobotRun run = Run({"/silencioso", "/bitacora:REC", "/tipo:SERVIDOR", "/ubicacion:D:\\Datos"});

    EXPECT_EQ(run.programExitCode, c.exitCode) << run.log;
    EXPECT_THAT(run.windows, IsEmpty()) << run.log;
    const ChangeRecordFile record = ReadChangeRecord(RecordPath());
    ASSERT_EQ(record.problem, "");
    // Holds in both cases: the file already there is neither replaced when it differs nor damaged
    // when it is equal.
    EXPECT_EQ(ReadWholeFile(std::string(kMoveTarget) + "Tslems.md_"), catalogue);
    if (!c.otherBytes) {
      EXPECT_EQ(Setting("Ubicacion"), kMoveTarget);
      // With equal bytes the move goes through, so the checks for an unchanged machine do not
      // apply.
      continue;
    }
    EXPECT_EQ(MachineState({location_, "D:\\Datos\\"}), before);
    EXPECT_THAT(record.Changes(), IsEmpty());
    ASSERT_EQ(record.Messages().size(), 1u);
    EXPECT_THAT(record.Messages()[0],
                StartsWith("No se guardaron los cambios del tipo de instalación. La carpeta nueva ya tiene un "
                           "Tslems.md_ distinto del que se mueve: / el que se mueve: " + location_ + "Tslems.md_ ("));
    EXPECT_THAT(record.Messages()[0], HasSubstr(" / el que ya está en la carpeta nueva: " + std::string(kMoveTarget) +
                                                "Tslems.md_ (4 bytes, modificado el "));
    WaitForStandInsToEnd();
    // Looks in the old and the new folder, as the share check could have been started from either.
    EXPECT_EQ(StartsOf(location_ + "Lib\\Tsl110_RedXP.exe") + StartsOf(std::string(kMoveTarget) + "Lib\\Tsl110_RedXP.exe"), 0);
  }
}

TEST_F(TypeChangerCommandLine, TheRecordHoldsTheCopiesBeforeTheSettingsAndTheOutcome) {
  RobotRun run = Run({"/silencioso", "/tipo:SERVIDOR", "/ubicacion:D:\\Datos", "/bitacora:REC"});
  ASSERT_EQ(run.programExitCode, 0) << run.log;
  const ChangeRecordFile record = ReadChangeRecord(RecordPath());
  ASSERT_EQ(record.problem, "");
  const std::vector<std::string> changes = record.Changes();
  const std::string target = kMoveTarget;
  // A change reads "place: old -> new". Nothing was there before these copies, so the old part is
  // empty and two spaces stand before the arrow.
  for (const char* file : {"Tessa110.exe", "Tslems.md_", "TsleEM.md_", "Lib\\Tsl110_RedXP.exe"})
    EXPECT_THAT(changes, Contains("archivo " + target + file + ":  -> copiado de " + location_ + file));
  // Here the old part is filled, since Prepare recorded the first folder.
  const std::string moved = "Tessa110.ina [Tessa110] Ubicacion: " + location_ + " -> " + target;
  EXPECT_THAT(changes, Contains(moved));
  EXPECT_THAT(changes, Contains("Tessa110.ina [Base de Datos] Ubicacion:  -> " + target));
  EXPECT_THAT(changes, Contains(HasSubstr("Tessaline_110\\Ubicacion:  -> " + target)));
  EXPECT_THAT(changes, Contains(HasSubstr("Tessaline 1.10.lnk:  -> creado")));
  // Data before records: every copy is recorded before the first setting that names the place.
  const auto lastCopy = std::find_if(changes.rbegin(), changes.rend(), [](const std::string& change) {
    // The search runs from the back, so the first match is the last copy made.
    return change.rfind("archivo ", 0) == 0 && change.find("-> copiado de") != std::string::npos;
  });
  // A setting is taken to be a line that names the new folder and starts with neither "archivo "
  // nor "carpeta ". Without these exclusions the copies themselves would match.
  const auto firstSetting = std::find_if(changes.begin(), changes.end(), [&](const std::string& change) {
    return change.find(target) != std::string::npos && change.rfind("archivo ", 0) != 0 && change.rfind("carpeta ", 0) != 0;
  });
  ASSERT_NE(lastCopy, changes.rend());
  // Turns the reverse position into an index from the front. With 10 changes and the last copy at
  // index 6, rend() - lastCopy is 7, and less 1 gives 6. Had no setting matched, the right side
  // would be the size and the check would pass, but the Ubicacion line expected above rules that
  // out.
  EXPECT_LT(changes.rend() - lastCopy - 1, firstSetting - changes.begin()) << ::testing::PrintToString(changes);
  EXPECT_THAT(record.Messages(), IsEmpty());
  EXPECT_EQ(record.Outcome(), "código de salida 0: terminado");
  for (const RecordLine& line : record.lines) EXPECT_EQ(line.program, "Tsl110_TI");
}

// As in the window on a Vista-class system: a drive named is taken even when its check refuses
// it, after its message; with none named and no server found, the run is refused.
TEST_F(TypeChangerCommandLine, OnVistaTheDriveNamedIsTakenEvenWhenRefused) {
  // Replaces the winxp that the constructor stored; the program reads it when the next run starts.
  StoreString(HKEY_CURRENT_USER, kAppDefaults, L"Version", L"vista");
  RobotRun run = Run({"/silencioso", "/tipo:RED", "/bitacora:REC"});
  EXPECT_EQ(run.programExitCode, 1) << run.log;
  // ElementsAre demands this one message and no second.
  EXPECT_THAT(ReadChangeRecord(RecordPath()).Messages(), ::testing::ElementsAre(kNoServer));

  // The record file is deleted here too, so the messages read below belong to the second run
  // alone.
  Prepare("SERVIDOR");
  // The same kind of argument ends with 1 under Windows XP in the table of command lines. Here it
  // ends with 0, and "d:" is recorded as "D:\Tsl\".
  run = Run({"/silencioso", "/tipo:RED", "/servidor:d:", "/bitacora:REC"});
  EXPECT_EQ(run.programExitCode, 0) << run.log;
  EXPECT_THAT(run.windows, IsEmpty()) << run.log;
  EXPECT_EQ(Setting("Ubicacion"), "D:\\Tsl\\");
  EXPECT_EQ(Setting("TipoSeguridad"), "RED");
  // The refusal is still recorded although the run succeeds.
  EXPECT_THAT(ReadChangeRecord(RecordPath()).Messages(),
              ::testing::ElementsAre("La unidad D:\\ es un disco duro local y no es una unidad Conectada a Red"));
}

// The same change made through the window and from the command line leaves the same machine.
TEST_F(TypeChangerCommandLine, TheSameChangesAsThroughTheWindow) {
  struct Case {
    const char* name;
    const char* startType;
    std::vector<std::string> window;     // the robot's steps through the window
    std::vector<std::string> arguments;  // the command line's
    std::vector<std::string> folders;    // whose files are compared
    bool serverShare;
  } cases[] = {
      {"a server moved to another folder",
       "SERVIDOR",
       {"waitwindow", Step("click", Form::kCmdUbic), "folder D:\\Datos", Step("click", Form::kCmdOK)},
       {"/silencioso", "/tipo:SERVIDOR", "/ubicacion:D:\\Datos"},
       {location_, kMoveTarget},
       false},
      {"a single-user installation becoming a network terminal",
       "MONOUSUARIO",
       {"waitwindow", Pick(Form::kCbTipoInst, 3), "answer Yes", Step("click", Form::kCmdOK)},
       {"/silencioso", "/tipo:red"},
       {location_, kServerFolder},
       true},
      {"a network terminal becoming a server in the default folder",
       "RED",
       {"waitwindow", Pick(Form::kCbTipoInst, 2), "answer Yes", Step("click", Form::kCmdOK)},
       {"/silencioso", "/tipo:SERVIDOR-SL"},
       {kServerFolder, "C:\\Archivos de programa\\Velmora\\Tsl\\"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled by the first turn of the inner loop and compared in the second, so the window has to
    // run first.
    Snapshot byWindow;
    for (bool unattended : {false, true}) {
      Prepare(c.startType);
      if (c.serverShare) PrepareServerShare();
      if (std::string(c.startType) == "RED") {
        CreateServerShare("M:\\", true, true, false);
        CreateLocalInstallation(kServerFolder);
        RecordInSettingsFile("RED", kServerFolder);
      }
      // With no arguments the program opens its window, which the robot's script then works
      // through.
      RobotRun run = unattended ? Run(c.arguments) : Run({}, c.window);
      ASSERT_EQ(run.programExitCode, 0) << run.log;
      // The snapshot waits until the programs handed over to have ended, so it is not taken while
      // they may still be at work.
      WaitForStandInsToEnd();
      if (!unattended) {
        byWindow = MachineState(c.folders);
        continue;
      }
      EXPECT_THAT(run.windows, IsEmpty()) << run.log;
      // Both turns use the same temporary folder, so the paths inside the two snapshots match and
      // need no translation.
      EXPECT_EQ(MachineState(c.folders), byWindow);
    }
  }
}

// Unattended the main program is never started; a server's share check still runs, unattended.
TEST_F(TypeChangerCommandLine, TheMainProgramIsNotStartedAndAServerRunsItsShareCheckUnattended) {
  RobotRun run = Run({"/silencioso", "/tipo:SERVIDOR"});
  ASSERT_EQ(run.programExitCode, 0) << run.log;
  // The share check is a process of its own and may write its start record after the type changer
  // has ended, hence a wait and not a plain count.
  EXPECT_EQ(WaitForStarts(location_ + "Lib\\Tsl110_RedXP.exe", 1), 1);
  EXPECT_THAT(ReadWholeFile(location_ + "Lib\\Tsl110_RedXP.exe.started"), HasSubstr("/silencioso"));

  Prepare("SERVIDOR");
  PrepareServerShare();
  // A bare drive is enough: "M:" is recorded as "M:\Tsl\".
  run = Run({"/silencioso", "/tipo:RED", "/servidor:M:"});
  ASSERT_EQ(run.programExitCode, 0) << run.log;
  EXPECT_EQ(Setting("Ubicacion"), kServerFolder);
  WaitForStandInsToEnd();
  // Neither the server's program nor the one of the former installation may have been started.
  EXPECT_EQ(StartsOf(std::string(kServerFolder) + "Tessa110.exe"), 0);
  EXPECT_EQ(StartsOf(location_ + "Tessa110.exe"), 0);
}

// The deployment example of the README and LEEME.txt (resources/preparar_terminal.cmd), run by
// cmd.exe as a start-up script runs it: the terminal set up from the server's share, or the
// script's exit code telling why not.
TEST_F(TypeChangerCommandLine, TheDeploymentExampleSetsUpATerminalAndChecksEachExitCode) {
  struct Case {
    const char* name;
    bool verifierFile;  // on the share: without it the type changer refuses the drive
    DWORD exitCode;
    // The order counts: the verifier follows the type changer when that succeeds, and must be
    // missing when it is refused.
    std::vector<std::string> programs;  // whose lines the record holds, in order
  } cases[] = {
      {"a sound share", true, 0, {"Tsl110_TI", "Tsl110_Verif"}},
      {"a share the type changer refuses", false, 1, {"Tsl110_TI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prepare("MONOUSUARIO");
    RemoveTree("M:\\Tsl\\");
    DeleteFileW(L"M:\\Tessa110r.ina");
    CreateServerShare("M:\\", c.verifierFile);
    CopyFileW(Widen(::ProgramsFolder() + "stub_main.exe").c_str(), L"M:\\Tsl\\Tessa110.exe", FALSE);
    MakeFolder("M:\\Tsl\\Lib");
    for (const char* program : {"Tsl110_TI.exe", "Tsl110_Verif.exe"})
      ASSERT_TRUE(CopyFileW(Widen(::ProgramsFolder() + program).c_str(), Widen("M:\\Tsl\\Lib\\" + std::string(program)).c_str(), FALSE));
    // The script takes its server and its record file from the environment, which a child process
    // receives when it is created. That is why both are set before the start and can be cleared
    // right after it.
    SetEnvironmentVariableW(L"SERVIDOR", L"M:\\Tsl\\");
    SetEnvironmentVariableW(L"BITACORA", Widen(RecordPath()).c_str());
    ChildProcess script({L"C:\\windows\\system32\\cmd.exe", L"/c", Widen(::ProgramsFolder() + "preparar_terminal.cmd")});
    SetEnvironmentVariableW(L"SERVIDOR", nullptr);
    SetEnvironmentVariableW(L"BITACORA", nullptr);
    ASSERT_TRUE(script.started()) << script.startFailure();
    // Waits up to 300000 ms, five minutes, as the script runs up to two programs in turn over the
    // share.
    EXPECT_EQ(script.WaitForExit(300000), c.exitCode);

    const ChangeRecordFile record = ReadChangeRecord(RecordPath());
    ASSERT_EQ(record.problem, "");
    EXPECT_EQ(record.ProgramsInTurn(), c.programs);
    // The last program's outcome must agree with the exit code the script itself returned.
    EXPECT_THAT(record.Outcome(), StartsWith("código de salida " + std::to_string(c.exitCode)));
    if (c.exitCode == 0) {
      EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad"), "RED");
      EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "Ubicacion"), "M:\\Tsl\\");
    } else {
      // After a refusal the terminal keeps the type Prepare gave it.
      EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad"), "MONOUSUARIO");
    }
    WaitForStandInsToEnd();
    EXPECT_EQ(StartsOf("M:\\Tsl\\Tessa110.exe"), 0);
  }
}

}  // namespace
