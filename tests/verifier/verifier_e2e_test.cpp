// Tsl110_Verif.exe run for real under the UI robot, with the Windows version Wine reports to it
// set per case. The stand-in main program records its starts in <its path>.started; copied as
// Lib\Tsl110_RedXP.exe it stands in for the share check.
#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/change_record_file.h"
#include "tests/support/program_run.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/stand_in.h"
#include "tests/verifier/verifier_machine.h"

namespace {

using Texts = std::vector<std::string>;

// Wine looks up AppDefaults by the program's file name, so the setting also holds for a copy run
// from another folder, such as the one in Lib\.
const std::wstring kVersionKey = L"Software\\Wine\\AppDefaults\\Tsl110_Verif.exe";
const char* const k302 = "Error al abrir el registro del programa.\r\nError # 302; El programa no ha sido instalado debidamente.";
const char* const kRepairTitle = "Verificación de Instalación de Tessaline v 1.10";

// Base of the end-to-end tests. Each test starts under Windows XP unless it calls SetWindows, and
// several run the verifier once per case, cleaning the machine themselves between cases because
// the fixture is built only once per test.
class VerifierProgram : public ::testing::Test {
 protected:
  VerifierProgram() { SetWindows("winxp"); }
  // The key lives in the user's registry and would outlast the test process, so it is removed
  // whatever version the test set last.
  ~VerifierProgram() override { RegDeleteTreeW(HKEY_CURRENT_USER, kVersionKey.c_str()); }

  // The Windows that Wine reports to the verifier: winxp, win98, nt40, vista, win7, win8, ...
  static void SetWindows(const std::string& version) {
    StoreString(HKEY_CURRENT_USER, kVersionKey, L"Version", Widen(version));
  }

  // A run of the verifier (a path, or the build's): one that is to show no message at all
  // without a script.
  static RobotRun Run(const Texts& script = {}, const std::string& verifier = "Tsl110_Verif.exe") {
    // The robot's own exit code tells whether the script was followed; what the verifier showed is
    // left in run.dialogs for the test to check.
    RobotRun run = RunWithRobot(verifier, script);
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    // The verifier starts other programs and ends without them. Tests delete or replace those
    // programs' files straight after a run, which Windows refuses while they are running.
    WaitForStandInsToEnd();
    return run;
  }

  std::string MainProgram() const { return machine_.programFolder() + "Tessa110.exe"; }
  std::string ShareCheck() const { return machine_.programFolder() + "Lib\\Tsl110_RedXP.exe"; }

  // A copy of the verifier in the installation's Lib\, as setup leaves it; its path.
  static std::string PlaceVerifierIn(const std::string& programFolder) {
    MakeFolder(programFolder);
    MakeFolder(programFolder + "Lib\\");
    const std::string verifier = programFolder + "Lib\\Tsl110_Verif.exe";
    // FALSE lets the copy replace one left from an earlier case.
    EXPECT_TRUE(CopyFileW(Widen(ProgramsFolder() + "Tsl110_Verif.exe").c_str(), Widen(verifier).c_str(), FALSE));
    return verifier;
  }
  static inline const std::string kInstalledFolder = "C:\\Tessaline\\";

  VerifierMachine machine_;
};

// The type is given in lower case and expected back as SERVIDOR. Windows XP would hand a server
// over to the share check, but none is placed here, so the main program itself is started.
TEST_F(VerifierProgram, ATypeInTheSettingsFileIsEnoughInAnyCase) {
  VerifierMachine::PlaceMainProgram(machine_.programFolder());
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "servidor");
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());
  // Neither of the other sources is read.
  VerifierMachine::SetSetting("Velmora.INI", "Tessa110", "TipoSeguridad", "RED");
  VerifierMachine::SetRegistryValue("TipoSeguridad", "MONOUSUARIO");
  // A decoy: had the registry won, the repair would have been recorded for this folder with the
  // type MONOUSUARIO.
  VerifierMachine::SetRegistryValue("Ubicacion", machine_.otherFolder());

  RobotRun run = Run();

  EXPECT_TRUE(run.dialogs.empty()) << run.log;
  // Written back in the type table's spelling.
  VerifierMachine::ExpectRepaired("SERVIDOR", machine_.programFolder(), TodayAsInstallationDate());
  EXPECT_EQ(WaitForStarts(MainProgram(), 1), 1);
}

// The type comes from Velmora.INI in both cases; only the folder's source changes. With
// Tessa110.ina naming a folder, that one is kept, otherwise the default for Windows XP is used.
TEST_F(VerifierProgram, ATypeOnlyInVelmoraIniKeepsTheSettingsFolderOrTakesTheDefault) {
  struct Case {
    const char* name;
    bool folderInSettings;
    std::string expectedFolder;
  } cases[] = {
      {"folder in Tessa110.ina", true, machine_.programFolder()},
      {"no Tessa110.ina", false, kStandardFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VerifierMachine::Clean();
    // The main program is put in the expected folder, because the verifier refuses to repair when
    // it finds it nowhere.
    VerifierMachine::PlaceMainProgram(c.expectedFolder);
    if (c.folderInSettings) VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());
    VerifierMachine::SetSetting("Velmora.INI", "Tessa110", "TipoSeguridad", "RED");
    // The registry is not read once Velmora.INI gave a type.
    VerifierMachine::SetRegistryValue("Ubicacion", machine_.otherFolder());

    RobotRun run = Run();

    EXPECT_TRUE(run.dialogs.empty()) << run.log;
    VerifierMachine::ExpectRepaired("RED", c.expectedFolder, TodayAsInstallationDate());
    EXPECT_EQ(WaitForStarts(c.expectedFolder + "Tessa110.exe", 1), 1);
  }
}

// Tessa110.ina names no folder: the registry's folder, App Paths' Tessa110.exe, the
// installation whose Lib\ the verifier runs from and the default folder are looked at in turn,
// and the first that holds the main program is taken.
TEST_F(VerifierProgram, WithoutAFolderInTheSettingsTheFirstPlaceHoldingTheMainProgramIsTaken) {
  // The two folders of the fixture get fixed parts: one is what the registry names, the other what
  // App Paths names. That lets a case tell by the folder recorded which source was taken.
  const std::string registered = machine_.otherFolder();
  const std::string appPaths = machine_.programFolder();
  const std::string installed = kInstalledFolder;
  struct Case {
    const char* name;
    bool typeInRegistry;       // else in Velmora.INI
    std::string registryFolder;  // the registry's Ubicacion; empty: none
    std::string appPathsFolder;  // where App Paths says Tessa110.exe is; empty: no entry
    bool runFromInstalledLib;    // the verifier run as C:\Tessaline\Lib\Tsl110_Verif.exe
    Texts holding;               // the folders that hold Tessa110.exe
    std::string expectedFolder;
  } cases[] = {
      {"the registry's folder alone", false, registered, "", false, {registered}, registered},
      {"the registry's folder before the default", false, registered, "", false, {registered, kStandardFolder},
       registered},
      {"the registry's folder without the program, App Paths' with it", false, registered, appPaths, false,
       {appPaths, kStandardFolder}, appPaths},
      {"App Paths before the verifier's installation and the default", true, "", appPaths, true,
       {appPaths, installed, kStandardFolder}, appPaths},
      {"settings and the registry's folder gone: the installation the verifier runs from", true, "", "", true,
       {installed, kStandardFolder}, installed},
      {"App Paths naming a folder without the program", true, "", appPaths, true, {installed}, installed},
      {"the default folder alone", false, "", "", false, {kStandardFolder}, kStandardFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VerifierMachine::Clean();
    // Both folders are used again by later cases. The first case leaves Tessa110.exe in the
    // registry's folder, while the third needs that folder without it; a leftover .started file
    // would also add to the count, which must be 1 each time.
    for (const std::string& folder : {registered, appPaths}) {
      for (const char* sub : {"Empresas", "Resp", "Lib"}) RemoveTree(folder + sub);
      for (const char* file : {"Tessa110.exe", "Tessa110.exe.started"}) DeleteFileW(Widen(folder + file).c_str());
    }
    // Takes away the verifier's copy along with the main program, so the next case again decides
    // alone what this folder holds.
    RemoveTree(installed);
    for (const std::string& folder : c.holding) VerifierMachine::PlaceMainProgram(folder);
    // The type is written to just one source per case. Tessa110.ina gets neither type nor folder,
    // which is what sets off the search.
    if (c.typeInRegistry)
      VerifierMachine::SetRegistryValue("TipoSeguridad", "MONOUSUARIO");
    else
      VerifierMachine::SetSetting("Velmora.INI", "Tessa110", "TipoSeguridad", "MONOUSUARIO");
    if (!c.registryFolder.empty()) VerifierMachine::SetRegistryValue("Ubicacion", c.registryFolder);
    // App Paths records the full path of the program, unlike Ubicacion, which holds only the
    // folder.
    if (!c.appPathsFolder.empty()) VerifierMachine::SetAppPathsValue("", c.appPathsFolder + "Tessa110.exe");

    RobotRun run = Run({}, c.runFromInstalledLib ? PlaceVerifierIn(installed) : "Tsl110_Verif.exe");

    EXPECT_TRUE(run.dialogs.empty()) << run.log;
    VerifierMachine::ExpectRepaired("MONOUSUARIO", c.expectedFolder, TodayAsInstallationDate());
    EXPECT_EQ(WaitForStarts(c.expectedFolder + "Tessa110.exe", 1), 1);
    // Several cases put the main program at the default folder as well. When another place comes
    // first, the repair must not have made its data folders there.
    if (c.expectedFolder != kStandardFolder) {
      EXPECT_FALSE(PathExists(kStandardFolder + "Empresas")) << "nothing made at the default";
    }
  }
  RemoveTree(installed);
}

// No place holds the main program: the places looked at are named and nothing is recorded,
// made or started, by hand and unattended.
TEST_F(VerifierProgram, WithTheMainProgramNowhereItRefusesNamingThePlacesAndChangesNothing) {
  const std::string registered = machine_.otherFolder();
  const std::string appPaths = machine_.programFolder();
  VerifierMachine::SetSetting("Velmora.INI", "Tessa110", "TipoSeguridad", "MONOUSUARIO");
  VerifierMachine::SetRegistryValue("Ubicacion", registered);
  VerifierMachine::SetAppPathsValue("", appPaths + "Tessa110.exe");
  const std::string verifier = PlaceVerifierIn(kInstalledFolder);
  // The folders are listed in the order they are searched, each followed by the source that named
  // it.
  const std::string expected =
      "No se encuentra la instalación de Tessaline v 1.10: Tessa110.exe no está en ninguna de las carpetas donde se "
      "buscó:\r\n" +
      registered + " (la que anota el registro del programa)\r\n" + appPaths +
      " (la que anota el registro de Windows en App Paths)\r\n" + kInstalledFolder +
      " (la que contiene la carpeta Lib\\ de esta verificación)\r\n" + kStandardFolder +
      " (la carpeta predeterminada)\r\n\r\nNo se cambió nada. Instale Tessaline o ejecute esta verificación desde "
      "la carpeta Lib\\ de su instalación.";
  // Taken after the set-up and before the first run, so both runs are compared with the same
  // starting state.
  const Texts registryBefore = VerifierMachine::RegistryState();
  const std::string makerSettings = VerifierMachine::SettingsText("Velmora.INI");
  const auto expectNothingChanged = [&] {
    EXPECT_EQ(VerifierMachine::RegistryState(), registryBefore);
    EXPECT_EQ(VerifierMachine::SettingsText("Velmora.INI"), makerSettings);
    // This test never writes Tessa110.ina, so the file existing at all would mean that the
    // verifier made it.
    EXPECT_FALSE(PathExists(WindowsFolder() + "Tessa110.ina"));
    EXPECT_EQ(VerifierMachine::GroupLinks(), Texts{});
    EXPECT_FALSE(PathExists(VerifierMachine::DesktopCopy()));
    EXPECT_FALSE(PathExists(kStandardFolder));
    // These folders are checked for the data folders a repair makes, not for being absent: the
    // installed one exists already, as the verifier runs from it.
    for (const std::string& folder : {registered, appPaths, std::string(kInstalledFolder)}) {
      EXPECT_FALSE(PathExists(folder + "Empresas")) << folder;
      EXPECT_FALSE(PathExists(folder + "Resp")) << folder;
    }
  };

  RobotRun run = Run({"answer OK"}, verifier);

  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].title, "Verificación de la instalación de Tessaline v 1.10");
  EXPECT_EQ(run.dialogs[0].text, expected);
  EXPECT_EQ(run.dialogs[0].icon, "error");
  expectNothingChanged();

  TempFolder records;
  const std::string record = records.path() + "bitacora.txt";
  // Calls the robot directly because Run passes no arguments. The wait for started programs is not
  // needed, since a refusal starts none.
  RobotRun unattended = RunWithRobot(verifier, {}, {.arguments = {"/silencioso", "/bitacora:" + record}});
  ASSERT_EQ(unattended.robotExitCode, uirobot::kSucceeded) << unattended.log;
  // Unattended, the refusal is told by the exit code and the record, and no window may appear.
  EXPECT_EQ(unattended.programExitCode, 1) << unattended.log;
  EXPECT_TRUE(unattended.windows.empty()) << unattended.log;
  const ChangeRecordFile lines = ReadChangeRecord(record);
  EXPECT_EQ(lines.Changes(), Texts{});
  // The message a person would see in the box goes into the record instead; its opening is enough
  // to recognise it.
  ExpectRecordedRun(lines, "No se encuentra la instalación de Tessaline v 1.10: ", 1);
  expectNothingChanged();
  RemoveTree(kInstalledFolder);
}

// Type and folder are taken together from the registry. In the second case the registry has a type
// but no folder, and the result is the default folder, not the one in Tessa110.ina.
TEST_F(VerifierProgram, ATypeOnlyInTheRegistryBringsTheRegistryFolder) {
  struct Case {
    const char* name;
    bool folderInRegistry;
    std::string expectedFolder;
  } cases[] = {
      {"folder in the registry", true, machine_.otherFolder()},
      // The registry's missing value replaces the settings file's folder too.
      {"no folder in the registry", false, kStandardFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VerifierMachine::Clean();
    VerifierMachine::PlaceMainProgram(c.expectedFolder);
    // A folder without a type beside it: it must be passed over in both cases, which the last
    // check confirms by finding no start there.
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());
    VerifierMachine::SetRegistryValue("TipoSeguridad", "MONOUSUARIO");
    if (c.folderInRegistry) VerifierMachine::SetRegistryValue("Ubicacion", machine_.otherFolder());

    RobotRun run = Run();

    EXPECT_TRUE(run.dialogs.empty()) << run.log;
    VerifierMachine::ExpectRepaired("MONOUSUARIO", c.expectedFolder, TodayAsInstallationDate());
    EXPECT_EQ(WaitForStarts(c.expectedFolder + "Tessa110.exe", 1), 1);
    EXPECT_EQ(StartsOf(MainProgram()), 0);
  }
}

// No folder is set anywhere, so the default is used. Under Windows 7 it is the standard folder
// with or without the other program; under Vista the other program moves it from
// kNewerWindowsFolder to C:\Otros\Tsl\.
TEST_F(VerifierProgram, TheDefaultFolderFollowsTheWindowsVersion) {
  // Another program of the maker, installed in C:\Otros\Conta300\, makes the proposal C:\Otros\Tsl\.
  struct Case {
    const char* windows;
    bool otherProgram;
    std::string expectedFolder;
  } cases[] = {
      {"win7", false, kStandardFolder},
      {"win7", true, kStandardFolder},
      {"vista", false, kNewerWindowsFolder},
      {"vista", true, "C:\\Otros\\Tsl\\"},
      {"win8", false, kNewerWindowsFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.windows) + (c.otherProgram ? " with another program" : ""));
    VerifierMachine::Clean();
    SetWindows(c.windows);
    if (c.otherProgram) {
      VerifierMachine::PlaceMainProgram("C:\\Otros\\");
      CreateDirectoryW(L"C:\\Otros\\Conta300", nullptr);
      // The file only has to exist: MZ is the signature an executable begins with, and nothing
      // here runs it.
      WriteWholeFile("C:\\Otros\\Conta300\\Conta300.exe", "MZ");
      VerifierMachine::SetSetting("Conta300.ina", "Conta300", "Ubicacion", "C:\\Otros\\Conta300\\");
      VerifierMachine::SetSetting("Conta300.ina", "Conta300", "TipoSeguridad", "MONOUSUARIO");
    }
    // The proposed folder has to hold the main program, or the run would end in the refusal
    // instead of a repair.
    VerifierMachine::PlaceMainProgram(c.expectedFolder);
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "MONOUSUARIO");

    RobotRun run = Run();

    EXPECT_TRUE(run.dialogs.empty()) << run.log;
    EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "Ubicacion"), c.expectedFolder);
    EXPECT_EQ(WaitForStarts(c.expectedFolder + "Tessa110.exe", 1), 1);
    // The other program must be gone before the next case. Left over from the second case, it
    // would turn the third case's expected kNewerWindowsFolder into C:\Otros\Tsl\.
    RemoveSettingsFile("Conta300.ina");
    RemoveTree("C:\\Otros\\");
  }
}

// The verifier repairs the installation as usual, but then starts the share check in place of the
// main program. Both spellings of a server type are covered, one on each Windows version.
TEST_F(VerifierProgram, AServerFromWindows2000OnHandsOverToTheShareCheck) {
  struct Case {
    const char* windows;
    const char* type;
  } cases[] = {{"winxp", "SERVIDOR-SL"}, {"win2k", "SERVIDOR"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windows);
    VerifierMachine::Clean();
    SetWindows(c.windows);
    VerifierMachine::PlaceMainProgram(machine_.programFolder());
    VerifierMachine::PlaceShareCheck(machine_.programFolder());
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", c.type);
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());

    RobotRun run = Run();

    EXPECT_TRUE(run.dialogs.empty()) << run.log;
    VerifierMachine::ExpectRepaired(c.type, machine_.programFolder(), TodayAsInstallationDate());
    // The mark the verifier leaves for the share check. It stays as written because the program
    // placed here only records its start; the real share check later turns it into Si.
    EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "SharedCheck"), "Instalacion");
    EXPECT_EQ(WaitForStarts(ShareCheck(), 1), 1);
    EXPECT_EQ(StartsOf(MainProgram()), 0) << "the share check starts it";
    // Both cases use the same folder, so without this the second one would count 2 starts where 1
    // is expected.
    DeleteFileW(Widen(ShareCheck() + ".started").c_str());
  }
}

// The share check is present, so only the Windows version can be the reason that it is not
// started.
TEST_F(VerifierProgram, AServerBeforeWindows2000StartsTheMainProgram) {
  for (const char* windows : {"win98", "nt40"}) {
    SCOPED_TRACE(windows);
    VerifierMachine::Clean();
    SetWindows(windows);
    VerifierMachine::PlaceMainProgram(machine_.programFolder());
    VerifierMachine::PlaceShareCheck(machine_.programFolder());
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "SERVIDOR");
    VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());

    RobotRun run = Run();

    EXPECT_TRUE(run.dialogs.empty()) << run.log;
    VerifierMachine::ExpectRepaired("SERVIDOR", machine_.programFolder(), TodayAsInstallationDate());
    // Nothing is handed over, so the setting is not written and reads as empty.
    EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "SharedCheck"), "");
    EXPECT_EQ(WaitForStarts(MainProgram(), 1), 1);
    EXPECT_EQ(StartsOf(ShareCheck()), 0);
    DeleteFileW(Widen(MainProgram() + ".started").c_str());
  }
}

TEST_F(VerifierProgram, WithoutTheShareCheckAServerStartsTheMainProgramAndKeepsSharedCheck) {
  VerifierMachine::PlaceMainProgram(machine_.programFolder());
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "SERVIDOR");
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());
  // A value from before the run. Writing Instalacion without a share check to follow would lose
  // it, so it must still be Si afterwards.
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "SharedCheck", "Si");

  RobotRun run = Run();

  EXPECT_TRUE(run.dialogs.empty()) << run.log;
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "SharedCheck"), "Si");
  EXPECT_EQ(WaitForStarts(MainProgram(), 1), 1);
}

TEST_F(VerifierProgram, AProgramFolderAtADriveRootIsItsOwnTariffFolder) {
  const std::string root = "D:\\";
  // The test writes to the root of D:, so it stops here if the machine has no such fixed drive.
  ASSERT_EQ(GetDriveTypeW(L"D:\\"), static_cast<UINT>(DRIVE_FIXED));
  VerifierMachine::PlaceMainProgram(root);
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "MONOUSUARIO");
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", root);

  RobotRun run = Run();

  EXPECT_TRUE(run.dialogs.empty()) << run.log;
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "TabTarif", "Ubicacion"), root);
  EXPECT_TRUE(PathExists(root + "Empresas\\"));
  EXPECT_TRUE(PathExists(root + "Resp\\"));
  EXPECT_EQ(WaitForStarts(root + "Tessa110.exe", 1), 1);
  // Only what the test and the run put there is removed, piece by piece, because the program
  // folder is the root of the whole drive.
  RemoveTree(root + "Empresas\\");
  RemoveTree(root + "Resp\\");
  for (const char* file : {"Tessa110.exe", "Tessa110.exe.started"}) DeleteFileW(Widen(root + file).c_str());
}

// The settings file alone describes a sound server. What stops the repair is the registry, which
// already records an installation of an unknown type, and the refusal has to come before anything
// is written.
TEST_F(VerifierProgram, ARefusedRegistrationWritesNoSettingsAndStillStartsTheMainProgram) {
  VerifierMachine::PlaceMainProgram(machine_.programFolder());
  VerifierMachine::PlaceShareCheck(machine_.programFolder());
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "SERVIDOR");
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());
  // An installation of a type this system does not know.
  VerifierMachine::SetRegistryValue("TipoSeguridad", "TERMINAL-RED");
  VerifierMachine::SetRegistryValue("Ubicacion", machine_.otherFolder());
  // Both snapshots include the values set above, so the later checks also prove that the unknown
  // type was left in the registry.
  const std::string before = VerifierMachine::SettingsText("Tessa110.ina");
  const Texts registryBefore = VerifierMachine::RegistryState();

  RobotRun run = Run({"answer OK"});

  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].title, kRepairTitle);
  // rfind from position 0 can match only at the very start, so a result of 0 means that the text
  // begins with this sentence. The rest of the message is left open.
  EXPECT_EQ(run.dialogs[0].text.rfind("No fue posible reparar la instalación de Tessaline v 1.10", 0), 0u)
      << run.dialogs[0].text;
  EXPECT_EQ(run.dialogs[0].icon, "error");
  EXPECT_EQ(VerifierMachine::SettingsText("Tessa110.ina"), before);
  EXPECT_FALSE(PathExists(WindowsFolder() + "Velmora.INI"));
  EXPECT_EQ(VerifierMachine::RegistryState(), registryBefore);
  EXPECT_FALSE(PathExists(machine_.programFolder() + "Empresas\\"));
  EXPECT_EQ(VerifierMachine::GroupLinks(), Texts{});
  // Although this is a server under Windows XP with a share check in place, a refused repair goes
  // straight to the main program and hands nothing over.
  EXPECT_EQ(WaitForStarts(MainProgram(), 1), 1);
  EXPECT_EQ(StartsOf(ShareCheck()), 0);
}

TEST_F(VerifierProgram, ASecondRunOverASoundInstallationChangesOnlyTheDate) {
  VerifierMachine::PlaceMainProgram(machine_.programFolder());
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "MONOUSUARIO");
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", machine_.programFolder());
  // The first run does the repair; the snapshots below are taken from its result and not from the
  // set-up.
  Run();
  const std::string settings = VerifierMachine::SettingsText("Tessa110.ina");
  const std::string makerSettings = VerifierMachine::SettingsText("Velmora.INI");
  const Texts registry = VerifierMachine::RegistryState();
  const Texts links = VerifierMachine::GroupLinks();
  ASSERT_EQ(links.size(), 3u);
  // As if the first run had been on another day.
  VerifierMachine::SetSetting("Tessa110.ina", "Instalacion", "FechaUltimaInst", "1 de Enero del 2000");

  RobotRun run = Run();

  EXPECT_TRUE(run.dialogs.empty()) << run.log;
  // The whole file equals the first run's again: the old date was replaced by today's and no other
  // line changed.
  EXPECT_EQ(VerifierMachine::SettingsText("Tessa110.ina"), settings);
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Instalacion", "FechaUltimaInst"), TodayAsInstallationDate());
  EXPECT_EQ(VerifierMachine::SettingsText("Velmora.INI"), makerSettings);
  EXPECT_EQ(VerifierMachine::RegistryState(), registry);
  EXPECT_EQ(VerifierMachine::GroupLinks(), links);
  // The record of starts is kept between the runs, so one start from each gives 2.
  EXPECT_EQ(WaitForStarts(MainProgram(), 2), 2);
}

// The installation tools/mkinstall.exe makes for the demo.
class SampleInstallation : public VerifierProgram {
 protected:
  // Runs before the base's destructor, while the fixture's machine still exists, and removes the
  // sample whatever the test did with it.
  ~SampleInstallation() override {
    RemoveTree(kFolder);
    RemoveTree("C:\\Respaldos\\");
  }

  // Called by each test and not by a constructor, because ASSERT_EQ needs a function returning
  // void. When it fails it leaves only this function, and the calling test goes on.
  static void MakeInstallation() { ASSERT_EQ(MakeSampleInstallation(kFolder), 0u); }

  static inline const std::string kFolder = "C:\\Tessaline\\";
};

// Sets no type or folder itself: the verifier works from what making the sample has left, and is
// expected to find MONOUSUARIO and the sample's folder.
TEST_F(SampleInstallation, ARunLeavesItRegisteredWithSettingsFoldersAndShortcutsAndStartsTheMainProgram) {
  MakeInstallation();
  // The catalogue is the installation's data, which a repair must leave byte for byte as it was.
  const std::string catalogue = ReadWholeFile(kFolder + "Tslems.md_");

  RobotRun run = Run();

  EXPECT_TRUE(run.dialogs.empty()) << run.log;
  VerifierMachine::ExpectRepaired("MONOUSUARIO", kFolder, TodayAsInstallationDate());
  EXPECT_EQ(ReadWholeFile(kFolder + "Tslems.md_"), catalogue);
  EXPECT_EQ(WaitForStarts(kFolder + "Tessa110.exe", 1), 1);
}

// The folder as a person might type it into Tessa110.ina: without its final backslash.
TEST_F(SampleInstallation, AProgramFolderWithoutItsBackslashIsRepairedInPlace) {
  MakeInstallation();
  // Replaces the folder with its shortened form and keeps the type.
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "Ubicacion", "C:\\Tessaline");

  RobotRun run = Run();

  EXPECT_TRUE(run.dialogs.empty()) << run.log;
  VerifierMachine::ExpectRepaired("MONOUSUARIO", kFolder, TodayAsInstallationDate());
  // What joining the names without a separator would give: C:\Tessaline and Empresas become
  // C:\TessalineEmpresas, beside the installation instead of inside it.
  EXPECT_FALSE(PathExists("C:\\TessalineEmpresas"));
  EXPECT_FALSE(PathExists("C:\\TessalineResp"));
  EXPECT_EQ(WaitForStarts(kFolder + "Tessa110.exe", 1), 1);
}

// The hand-over to the real share check: it runs unattended, prepares the share and starts the
// main program itself.
TEST_F(SampleInstallation, AsAServerItIsHandedOverToTheShareCheckWhichStartsTheMainProgram) {
  MakeInstallation();
  VerifierMachine::SetSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "SERVIDOR");
  // The real program is copied under the name the verifier starts. The names differ only in case,
  // which Windows ignores in file names.
  ASSERT_TRUE(CopyFileW(Widen(ProgramsFolder() + "Tsl110_redXP.exe").c_str(),
                        Widen(kFolder + "Lib\\Tsl110_RedXP.exe").c_str(), FALSE));
  const std::string catalogue = ReadWholeFile(kFolder + "Tslems.md_");

  RobotRun run = Run();

  EXPECT_TRUE(run.dialogs.empty()) << run.log;
  // Just one start is expected, so the verifier and the share check must not both start the main
  // program.
  EXPECT_EQ(WaitForStarts(kFolder + "Tessa110.exe", 1), 1);
  // The verifier writes Instalacion before the hand-over, so Si shows that the share check ran and
  // finished its part.
  EXPECT_EQ(VerifierMachine::Setting("Tessa110.ina", "Tessa110", "SharedCheck"), "Si");
  EXPECT_EQ(ReadWholeFile(kFolder + "Tslems.md_"), catalogue);
}

}  // namespace
