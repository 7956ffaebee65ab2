// Tsl110_TI.exe run as its own process, driven by the UI robot: lists picked, buttons clicked,
// questions and the folder dialog answered. Windows versions are set for the program in Wine's
// application defaults. In this test's prefix D: is a local disk and M: a network drive. The
// programs handed over to are stand-ins that record their start in "<their path>.started".
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "base/system_error.h"
#include "base/text.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/settings_file.h"
#include "common/system_folders.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/stand_in.h"
#include "tests/support/shell_links.h"
#include "tests/type_changer/type_changer_fixture.h"
#include "type_changer/frmTipoInst.h"

namespace {

using Form = frmTipoInst;
using Files = std::map<std::string, std::string>;

const char* const kProgram = "Tsl110_TI.exe";
const char* const kCaption = "Tessaline 1.10 : Modificación de Tipo de Instalación";
const char* const kStandardFolder = "C:\\Archivos de programa\\Velmora\\Tsl\\";
// The refusal expected when the installation cannot be registered. It is compared as a whole, so
// its line break and wording have to match the program's exactly.
const char* const kNotSaved =
    "No se guardaron los cambios del tipo de instalación.\r\n"
    "Modificar el registro de Windows puede requerir derechos de administrador: ejecute el programa como "
    "administrador e inténtelo de nuevo.";
// Wine looks under the name of the executable, so a Version stored here changes the Windows
// version for this program alone and not for the test process.
const std::wstring kAppDefaults = L"Software\\Wine\\AppDefaults\\Tsl110_TI.exe";
// The default value of this key holds the full path of the program, which is how Windows finds it
// by its bare name.
const std::wstring kAppPathsKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tessa110.exe";

// Both names are those of the type list, not the stored ones: the type stored as SERVIDOR-SL is
// asked about as "SERVIDOR S/L".
std::string Question(const std::string& from, const std::string& to) {
  return "¿ Deseas modificar el tipo de instalación del programa de la versión : " + from + " a la versión : " + to +
         " ?";
}

std::string Step(const char* step, int id) { return std::string(step) + " " + std::to_string(id); }
// `index` counts the list's entries from 0. In the type list 0 is MONOUSUARIO, 1 SERVIDOR, 2
// SERVIDOR S/L and 3 the network terminal, so Pick(Form::kCbTipoInst, 3) chooses the terminal.
std::string Pick(int list, int index) { return Step("select", list) + " " + std::to_string(index); }

std::string Setting(const char* section, const char* key) { return ReadIniValue("Tessa110.ina", section, key); }

// Every test starts as a server on Windows XP, installed in a temporary folder and recorded in the
// settings file. Tests with several cases call CleanPrefix and record the installation again for
// each one, but the files under location_ stay from case to case. Whatever a case changes there,
// start records included, it has to put right itself.
class TypeChangerProgram : public ::testing::Test {
 protected:
  TypeChangerProgram() {
    CleanPrefix();
    UseWindows(L"winxp");
    CreateLocalInstallation(location_);
    RecordInSettingsFile("SERVIDOR", location_);
  }
  ~TypeChangerProgram() override {
    // The version is kept in the user's registry, which outlives the process. Left there, it would
    // still apply to the next run of the program.
    RegDeleteTreeW(HKEY_CURRENT_USER, kAppDefaults.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kAppDefaults.c_str());
    CleanPrefix();
  }

  // To be called before Run: the program takes its Windows version when its process starts.
  static void UseWindows(const wchar_t* version) { StoreString(HKEY_CURRENT_USER, kAppDefaults, L"Version", version); }

  // A failed script is reported but does not end the test, because a function that returns a value
  // cannot use ASSERT. Tests therefore assert the number of dialogs or controls before they index
  // into them.
  static RobotRun Run(const std::vector<std::string>& script) {
    RobotRun run = RunWithRobot(kProgram, script);
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    return run;
  }

  // The files of the installation, without start records.
  static Files InstallationFiles(const std::string& folder) {
    Files files = FilesBelow(folder);
    std::erase_if(files, [](const auto& file) { return EndsWithIgnoringCase(file.first, ".started"); });
    return files;
  }

  // root_ has to be declared before location_, since members are initialized in the order of their
  // declaration and location_ is built from root_'s path.
  TempFolder root_;
  const std::string location_ = root_.path() + "Tsl\\";
};

TEST_F(TypeChangerProgram, OpensOnTheStoredTypeAsStoredWithItsListEntrySelected) {
  RecordInSettingsFile("red", "M:\\Tsl\\");
  // Read after the type is recorded and before the program runs, so that the comparison at the end
  // shows that opening and closing the window leaves the settings file as it was, byte for byte.
  const std::string settings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
  const std::string shot = root_.path() + "window.bmp";
  // Each "read" step adds one entry to run.controls, in script order: 0 is the current type, 1 the
  // type list, 2 the location box, 3 the drive list and 4 Aplicar Cambios. A step put in between
  // shifts the indexes below.
  RobotRun run = Run({"waitwindow", Step("read", Form::kTbTipoInstAct), Step("read", Form::kCbTipoInst),
                      Step("read", Form::kTbUbic), Step("read", Form::kCbUbic), Step("read", Form::kCmdOK),
                      "screenshot " + shot, "close"});
  ASSERT_EQ(run.controls.size(), 5u) << run.log;
  EXPECT_EQ(run.controls[0].text, "red");
  EXPECT_EQ(run.controls[1].text, "RED");
  EXPECT_EQ(run.controls[2].text, "M:\\Tsl\\");
  EXPECT_TRUE(run.controls[2].shown);
  EXPECT_FALSE(run.controls[3].shown);
  EXPECT_TRUE(run.controls[4].enabled);
  EXPECT_TRUE(run.dialogs.empty());
  // The captions white on dark blue; the locked text boxes white.
  EXPECT_EQ(BmpPixel(shot, 10, 10), RGB(0, 0, 128));
  EXPECT_EQ(BmpPixel(shot, 455, 12), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), settings);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
}

TEST_F(TypeChangerProgram, AnUnknownTypeIsRefusedBeforeAMissingLocation) {
  for (const char* type : {"TERMINAL-IND", "SERVIDOR"}) {
    SCOPED_TRACE(type);
    CleanPrefix();
    // Only the type is written, so the location is missing in both cases. TERMINAL-IND must still
    // be reported as 300, the unknown type, and only SERVIDOR, which is known, gets as far as 301,
    // the missing location.
    WriteIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad", type, false);
    // There is no "waitwindow" step, because the message comes in place of the window. Once it is
    // answered the program ends, with exit code 0 even though it refused to open.
    RobotRun run = Run({"answer OK"});
    ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
    EXPECT_EQ(run.dialogs[0].title, "Tessaline");
    EXPECT_EQ(run.dialogs[0].icon, "error");
    EXPECT_EQ(run.dialogs[0].text, std::string("Error al abrir el registro del programa.\r\nError # ") +
                                       (IsKnownType(type) ? "301" : "300") +
                                       "; El programa no ha sido instalado debidamente.");
    EXPECT_EQ(run.programExitCode, 0);
  }
}

TEST_F(TypeChangerProgram, TheSelectedTypeAsksNothingAndNoRestoresTheStartType) {
  // Entry 1 is the type already selected, so picking it must ask nothing. The only dialog is the
  // question about entry 3, and "No" puts both the list and the location back to what they were.
  RobotRun run = Run({"waitwindow", Pick(Form::kCbTipoInst, 1), Pick(Form::kCbTipoInst, 3), "answer No",
                      Step("read", Form::kCbTipoInst), Step("read", Form::kTbUbic), "close"});
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, Question("SERVIDOR", "TERMINAL DE RED LOCAL"));
  EXPECT_EQ(run.dialogs[0].title, kCaption);
  EXPECT_EQ(run.dialogs[0].icon, "error");
  ASSERT_EQ(run.controls.size(), 2u);
  EXPECT_EQ(run.controls[0].text, "SERVIDOR");
  EXPECT_EQ(run.controls[1].text, location_);
}

TEST_F(TypeChangerProgram, ANetworkTerminalSearchesForItsServerOnlyOnce) {
  CreateServerShare("M:\\");
  // The first search finds M:; once the window shows it, the share is taken away, so that only
  // the location found first can come back. The robot goes on once the share is gone.
  const std::string shareGone = root_.path() + "sin-servidor";
  std::atomic<bool> shown{false}, ended{false};
  std::thread watch([&] {
    while (!shown && !ended) {
      HWND window = FindWindowW(L"TslTipoInst", nullptr);
      wchar_t text[16] = {};
      // The text is asked for with WM_GETTEXT because the window belongs to another process, and
      // GetWindowText does not fetch the text of a control there. Sixteen characters are enough
      // for "M:\Tsl\", and a longer location would be cut short and simply not match.
      if (window) SendMessageW(GetDlgItem(window, Form::kTbUbic), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
      if (std::wstring(text) == L"M:\\Tsl\\") {
        DeleteFileW(L"M:\\Tessa110r.ina");
        DeleteFileW(L"M:\\Tsl\\Tessa110.exe");
        // Written only after the deletions, since the robot waits for this file. Were it written
        // first, the robot could choose the network terminal again while the share was still
        // there, and a second search would succeed unnoticed.
        WriteWholeFile(shareGone, "");
        shown = true;
      }
      Sleep(20);
    }
  });
  RobotRun run = Run({"waitwindow", Pick(Form::kCbTipoInst, 3), "answer Yes", "waitfile " + shareGone,
                      Pick(Form::kCbTipoInst, 1), Pick(Form::kCbTipoInst, 3), "answer Yes", Step("read", Form::kTbUbic),
                      Step("read", Form::kCmdOK), "close"});
  // Set before the join, or a watcher that never saw M: would loop for ever. The assertions wait
  // until after the join too: leaving the test with the thread still joinable would terminate the
  // whole test program.
  ended = true;
  watch.join();
  ASSERT_TRUE(shown);
  ASSERT_EQ(run.dialogs.size(), 2u) << run.log;  // no "no server" message
  ASSERT_EQ(run.controls.size(), 2u);
  EXPECT_EQ(run.controls[0].text, "M:\\Tsl\\");
  EXPECT_TRUE(run.controls[1].enabled);
}

TEST_F(TypeChangerProgram, OnVistaWithoutAServerTheDriveNamedIsTakenEvenWhenRefused) {
  UseWindows(L"vista");
  const std::string focused = root_.path() + "focused.bmp", left = root_.path() + "left.bmp";
  RobotRun run = Run({"waitwindow", Pick(Form::kCbTipoInst, 3), "answer Yes", Step("read", Form::kTbUbic),
                      Step("read", Form::kCbUbic), Step("read", Form::kCmdOK), Step("focus", Form::kCbUbic),
                      Pick(Form::kCbUbic, 2), "answer OK", Step("read", Form::kTbUbic), Step("read", Form::kCmdOK),
                      "screenshot " + focused,
                      // Leaving the list for another control validates the drive again.
                      Step("focus", Form::kCbTipoInst), "answer OK", "screenshot " + left, "close"});
  // One message for each check: the focus going to a message box and back is no validation.
  ASSERT_EQ(run.dialogs.size(), 3u) << run.log;
  const std::string refused = "La unidad C:\\ es un disco duro local y no es una unidad Conectada a Red";
  EXPECT_EQ(run.dialogs[1].text, refused);
  EXPECT_EQ(run.dialogs[1].icon, "information");
  EXPECT_EQ(run.dialogs[2].text, refused);
  // The drive list's caption yellow on black while the list has the focus, dark blue after.
  EXPECT_EQ(BmpPixel(focused, 10, 60), RGB(0, 0, 0));
  EXPECT_EQ(BmpPixel(left, 10, 60), RGB(0, 0, 128));
  ASSERT_EQ(run.controls.size(), 5u);
  EXPECT_FALSE(run.controls[0].shown);
  EXPECT_TRUE(run.controls[1].shown);
  EXPECT_FALSE(run.controls[2].enabled);
  EXPECT_EQ(run.controls[3].text, "C:\\Tsl\\");
  EXPECT_TRUE(run.controls[4].enabled);
}

// One way of applying with nothing changed in the window: what is stored beforehand, the type that
// must be recorded, and which program must be started. When `shareCheckStarted` is false, the main
// program is expected instead.
struct Unchanged {
  const char* name;
  const wchar_t* windows;
  const char* type;
  bool shareCheck;  // Lib\Tsl110_RedXP.exe in the program folder
  const char* recorded;
  bool shareCheckStarted;
  bool folderWithoutBackslash = false;  // Ubicacion as stored
};

TEST_F(TypeChangerProgram, ApplyingWithoutChangeRecordsTheInstallationAgainAndHandsOver) {
  // The share check is expected only when three things meet: Windows XP, a local type, and the
  // file present in Lib. The rows take these away one at a time: SERVIDOR-SL lacks the file,
  // Windows 98 has it but is the wrong system, and the network terminal has it but is no local
  // type. MONOUSUARIO is recorded as SERVIDOR.
  const Unchanged cases[] = {
      {"server on XP", L"winxp", "SERVIDOR", true, "SERVIDOR", true},
      {"single user on XP", L"winxp", "MONOUSUARIO", true, "SERVIDOR", true},
      {"server without the share check", L"winxp", "SERVIDOR-SL", false, "SERVIDOR-SL", false},
      {"server on Windows 98", L"win98", "SERVIDOR", true, "SERVIDOR", false},
      // Recorded in the type table's spelling, whatever case it was read in.
      {"server in lower case", L"winxp", "servidor", false, "SERVIDOR", false},
      {"network terminal in mixed case", L"winxp", "Red", true, "RED", false},
      // The folder is recorded with its backslash, and every path inside it takes it.
      {"folder without its backslash", L"winxp", "SERVIDOR", true, "SERVIDOR", true, true},
  };
  for (const Unchanged& c : cases) {
    SCOPED_TRACE(c.name);
    CleanPrefix();
    UseWindows(c.windows);
    RecordInSettingsFile(c.type, c.folderWithoutBackslash ? RemoveTrailingBackslash(location_) : location_);
    // An old version number is planted so that the "1.1" expected below can only come from this
    // run.
    WriteIniValue("Tessa110.ina", "Tessa110", "Version", "0.9", false);
    if (!c.shareCheck) DeleteFileW(Widen(location_ + "Lib\\Tsl110_RedXP.exe").c_str());
    // Taken after the share check may have been deleted, so that the final comparison does not
    // expect a file this case has removed.
    const Files before = InstallationFiles(location_);

    // The script has no "close" step: the program ends by itself once the changes are applied and
    // the next program is started.
    RobotRun run = Run({"waitwindow", Step("click", Form::kCmdOK)});
    EXPECT_TRUE(run.dialogs.empty()) << run.log;

    EXPECT_EQ(Setting("Tessa110", "TipoSeguridad"), c.recorded);
    EXPECT_EQ(ReadIniValue("Velmora.INI", "Tessa110", "TipoSeguridad"), c.recorded);
    // The type and the location are each kept in several places that must agree. The type is in
    // two settings files and the registry; the location is in two sections of Tessa110.ina, in the
    // registry, in App Paths and in the targets of the shortcuts.
    EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"TipoSeguridad"), Widen(c.recorded));
    EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"Ubicacion"), Widen(location_));
    EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kAppPathsKey, L""), Widen(location_ + "Tessa110.exe"));
    EXPECT_EQ(Setting("Tessa110", "Ubicacion"), location_);
    EXPECT_EQ(Setting("Tessa110", "Version"), "1.1");
    EXPECT_EQ(Setting("Tessa110", "ManejoEspecial"), "Tessa110");
    EXPECT_EQ(Setting("Instalacion", "FechaUltimaInst"), TodayAsInstallationDate());
    EXPECT_EQ(Setting("Base de Datos", "Ubicacion"), location_);
    EXPECT_EQ(Setting("TabTarif", "Ubicacion"), root_.path());
    EXPECT_TRUE(PathExists(location_ + "Empresas"));
    EXPECT_TRUE(PathExists(location_ + "Resp"));
    const std::string group = ::ProgramsFolder(true) + "Velmora\\";
    EXPECT_EQ(LinkTarget(group + "Tessaline 1.10.lnk"), location_ + "Tessa110.exe");
    EXPECT_EQ(LinkTarget(group + "Manual de Tessaline v110.lnk"), location_ + "Manual de Tessaline v110.pdf");
    EXPECT_TRUE(PathExists(group + "Desinstalación de Programas de Velmora.lnk"));
    EXPECT_EQ(LinkTarget(DesktopFolder() + "Tessaline 1.10.lnk"), location_ + "Tessa110.exe");
    EXPECT_EQ(FilesBelow(::ProgramsFolder(false) + "Velmora\\"), Files{}) << "each shortcut in one Start menu only";
    // These catch a path joined to the folder as stored. With "X\Tsl" and no backslash, "Empresas"
    // would end up as X\TslEmpresas, beside the installation instead of inside it.
    EXPECT_FALSE(PathExists(RemoveTrailingBackslash(location_) + "Empresas"));
    EXPECT_FALSE(PathExists(RemoveTrailingBackslash(location_) + "Resp"));

    if (c.shareCheckStarted) {
      EXPECT_EQ(WaitForStarts(location_ + "Lib\\Tsl110_RedXP.exe", 1), 1);
      EXPECT_EQ(Setting("Tessa110", "SharedCheck"), "Instalacion");
    } else {
      EXPECT_EQ(WaitForStarts(location_ + "Tessa110.exe", 1), 1);
      EXPECT_EQ(Setting("Tessa110", "SharedCheck"), "");
    }
    WaitForStandInsToEnd();
    EXPECT_FALSE(PathExists(location_ + (c.shareCheckStarted ? "Tessa110.exe" : "Lib\\Tsl110_RedXP.exe") + ".started"));
    EXPECT_EQ(InstallationFiles(location_), before) << "nothing copied";
    // location_ is shared by the cases, so a start record left behind would be counted in a later
    // one. The share check deleted for this case is put back for the same reason.
    for (const char* file : {"Tessa110.exe", "Lib\\Tsl110_RedXP.exe"}) DeleteFileW(Widen(location_ + file + ".started").c_str());
    if (!c.shareCheck) CreateLocalInstallation(location_);
  }
}

TEST_F(TypeChangerProgram, ANetworkTerminalUsesTheServersFilesWithoutCopying) {
  CreateServerShare("M:\\");
  CopyFileW(Widen(::ProgramsFolder() + "stub_main.exe").c_str(), L"M:\\Tsl\\Tessa110.exe", FALSE);
  RecordInSettingsFile("MONOUSUARIO", location_);
  RobotRun run = Run({"waitwindow", Pick(Form::kCbTipoInst, 3), "answer Yes", Step("read", Form::kTbUbic),
                      Step("click", Form::kCmdOK)});
  ASSERT_EQ(run.controls.size(), 1u) << run.log;
  EXPECT_EQ(run.controls[0].text, "M:\\Tsl\\");
  EXPECT_EQ(Setting("Tessa110", "Ubicacion"), "M:\\Tsl\\");
  EXPECT_EQ(Setting("Tessa110", "TipoSeguridad"), "RED");
  EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"TipoSeguridad"), L"RED");
  EXPECT_EQ(WaitForStarts("M:\\Tsl\\Tessa110.exe", 1), 1);
  Files server = InstallationFiles("M:\\Tsl\\");
  // One file in all shows that the terminal wrote nothing to the share: a move would have added
  // the catalogues, the manual and the Lib folder.
  EXPECT_EQ(server.size(), 1u) << "only the server's own program";
  EXPECT_FALSE(PathExists("M:\\Tsl\\Lib"));
}

TEST_F(TypeChangerProgram, AMoveCopiesOnlyTheMissingFilesWithNormalAttributes) {
  const std::string target = "D:\\Datos\\Tsl\\";
  // A different program is already at the new place, and read-only. It must keep its own bytes and
  // lose only the attribute, which the expected files and the attribute checks below tell apart.
  CreateFileAt(target + "Tessa110.exe", "the newer program already there");
  SetFileAttributesW(Widen(target + "Tessa110.exe").c_str(), FILE_ATTRIBUTE_READONLY);
  for (const char* file : {"Tessa110.exe", "Tslems.md_"})
    SetFileAttributesW(Widen(location_ + file).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  // Files of the installation that are not part of a move.
  CreateFileAt(location_ + "Empresas\\Tsle0001.md_");
  CreateFileAt(location_ + "Lib\\TL110_RedXP.exe");
  const Files before = InstallationFiles(location_);

  RobotRun run = Run({"waitwindow", Step("click", Form::kCmdUbic), "folder D:\\Datos", Step("read", Form::kTbUbic),
                      Step("click", Form::kCmdOK)});
  ASSERT_EQ(run.controls.size(), 1u) << run.log;
  EXPECT_EQ(run.controls[0].text, target);
  EXPECT_EQ(Setting("Tessa110", "Ubicacion"), target);
  EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"Ubicacion"), Widen(target));
  EXPECT_EQ(LinkTarget(::ProgramsFolder(true) + "Velmora\\Tessaline 1.10.lnk"), target + "Tessa110.exe");

  Files moved = InstallationFiles(target);
  // Seven files are expected: the program that was already there with its own text, and six with
  // the bytes they had at the old place. Comparing the whole map also catches a file too many,
  // such as a partial copy.
  Files expected = {{"Tessa110.exe", "the newer program already there"}};
  for (const char* file : {"Tslems.md_", "TsleEM.md_", "Manual de Tessaline v110.pdf", "Lib\\Tsl110_RedXP.exe",
                           "Lib\\Tsl110_TI.exe", "Lib\\Tsl110_Verif.exe"})
    expected[file] = before.at(file);
  EXPECT_EQ(moved, expected);
  EXPECT_TRUE(PathExists(target + "Empresas"));
  EXPECT_TRUE(PathExists(target + "Resp"));
  EXPECT_EQ(AttributesOf(target + "Tessa110.exe"), 0);
  EXPECT_EQ(AttributesOf(target + "Tslems.md_"), 0);
  EXPECT_EQ(AttributesOf(location_ + "Tslems.md_"), 0);
  EXPECT_EQ(AttributesOf(location_ + "Tessa110.exe"), 0) << "tested at both places";
  EXPECT_EQ(InstallationFiles(location_), before) << "the old place keeps its files";
  // A server on XP: the share check taken along is handed over to.
  EXPECT_EQ(WaitForStarts(target + "Lib\\Tsl110_RedXP.exe", 1), 1);
  EXPECT_EQ(Setting("Tessa110", "SharedCheck"), "Instalacion");
}

TEST_F(TypeChangerProgram, AFileThatCannotBeCopiedIsNamedAndNothingIsRecordedUntilTheSameMoveIsMadeAgain) {
  const std::string target = "D:\\Datos\\Tsl\\";
  MakeFolder("D:\\Datos");
  const std::string settings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
  const Files before = InstallationFiles(location_);
  // Both runs use this script, so the second is exactly the move that failed. The first adds one
  // answer for the error message.
  const std::vector<std::string> move = {"waitwindow", Step("click", Form::kCmdUbic), "folder D:\\Datos",
                                         Step("click", Form::kCmdOK)};
  {
    // The catalogue in use by the main program on a terminal.
    LockedFile held(location_ + "Tslems.md_");
    ASSERT_TRUE(held.held());
    std::vector<std::string> script = move;
    script.push_back("answer OK");
    RobotRun run = Run(script);
    ASSERT_EQ(run.dialogs.size(), 2u) << run.log;  // the folder dialog, then the message
    // The message names both ends of the copy that failed and closes with the system's own text
    // for the sharing violation. That text is formatted here by SystemError too, so the test does
    // not depend on the language of the system.
    EXPECT_EQ(run.dialogs[1].text, "No se guardaron los cambios del tipo de instalación: no se pudo copiar " +
                                       location_ + "Tslems.md_ a " + target + "Tslems.md_.\r\n" +
                                       SystemError(ERROR_SHARING_VIOLATION).Format());
    EXPECT_EQ(run.dialogs[1].title, kCaption);
    EXPECT_EQ(run.dialogs[1].icon, "error");
    EXPECT_EQ(run.programExitCode, 0);
    // The copies come before the records, so a failed copy must leave every record as it was: the
    // settings file, the registry, the Start menu and the desktop. Nothing may be started either,
    // at the old place or the new.
    EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), settings) << "nothing recorded";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
    EXPECT_FALSE(PathExists(::ProgramsFolder(true) + "Velmora"));
    EXPECT_FALSE(PathExists(DesktopFolder() + "Tessaline 1.10.lnk"));
    WaitForStandInsToEnd();
    EXPECT_EQ(StartsOf(target + "Lib\\Tsl110_RedXP.exe"), 0);
    EXPECT_FALSE(PathExists(location_ + "Lib\\Tsl110_RedXP.exe.started"));
    EXPECT_FALSE(PathExists(location_ + "Tessa110.exe.started"));
    // What was copied before the held file is whole; nothing of the held file is there.
    EXPECT_EQ(InstallationFiles(target), (Files{{"Tessa110.exe", before.at("Tessa110.exe")}}));
  }

  RobotRun run = Run(move);
  // No question about Tessa110.exe, although the first run left it in the new folder: its bytes
  // equal those of the file being moved, so there is nothing to choose.
  EXPECT_EQ(run.dialogs.size(), 1u) << "the folder dialog only\n" << run.log;
  EXPECT_EQ(Setting("Tessa110", "Ubicacion"), target);
  EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"Ubicacion"), Widen(target));
  EXPECT_EQ(InstallationFiles(target), before);
  EXPECT_EQ(WaitForStarts(target + "Lib\\Tsl110_RedXP.exe", 1), 1);
}

// The new folder holds a catalogue of its own (one used years ago), and a TsleEM.md_ equal to
// the one moved (the copy of an interrupted move). The administrator chooses which catalogue
// the installation keeps; until then nothing is changed or recorded, and the one not used is
// never lost.
TEST_F(TypeChangerProgram, AnotherCatalogueInTheNewFolderIsChosenAboutBeforeAnythingIsRecorded) {
  const std::string target = "D:\\Datos\\Tsl\\";
  const std::string settings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
  const Files before = InstallationFiles(location_);
  const std::string older = "el catálogo de hace años";
  // `recorded` says whether the move goes through at all. `movedOneKept` matters only when it
  // does, and says which catalogue ends up under the name Tslems.md_.
  struct Case {
    const char* name;
    const char* answer;
    bool recorded;
    bool movedOneKept;
  } cases[] = {
      {"Cancel: nothing changes", "answer Cancel", false, false},
      {"No: the new folder's catalogue is kept", "answer No", true, false},
      {"Yes: the moved one, the other set aside", "answer Yes", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CleanPrefix();
    RecordInSettingsFile("SERVIDOR", location_);
    CreateFileAt(target + "Tslems.md_", older);
    // Equal to the file being moved, so it must not bring up a question of its own. The count of
    // two dialogs below relies on this.
    CreateFileAt(target + "TsleEM.md_", before.at("TsleEM.md_"));

    RobotRun run = Run({"waitwindow", Step("click", Form::kCmdUbic), "folder D:\\Datos", Step("click", Form::kCmdOK),
                        c.answer});

    ASSERT_EQ(run.dialogs.size(), 2u) << run.log;  // the folder dialog, then the question
    const std::string& question = run.dialogs[1].text;
    EXPECT_EQ(run.dialogs[1].title, kCaption);
    // The question is compared only as far as "modificado el ", because the date after it changes
    // from run to run. The sizes are checked, so the administrator is shown which catalogue is
    // which.
    EXPECT_TRUE(question.starts_with("La carpeta nueva ya tiene un Tslems.md_ distinto del que se mueve:\r\n"
                                     "el que se mueve: " + location_ + "Tslems.md_ (" +
                                     std::to_string(before.at("Tslems.md_").size()) + " bytes, modificado el "))
        << question;
    EXPECT_NE(question.find("\r\nel que ya está en la carpeta nueva: " + target + "Tslems.md_ (" +
                            std::to_string(older.size()) + " bytes, modificado el "),
              std::string::npos)
        << question;
    EXPECT_EQ(run.dialogs[1].buttons.size(), 3u);
    EXPECT_EQ(run.dialogs[1].buttons[0].first, IDYES) << "the moved one is the default answer";
    EXPECT_EQ(InstallationFiles(location_), before) << "the old place keeps its files";
    WaitForStandInsToEnd();
    if (!c.recorded) {
      EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), settings);
      EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
      // After Cancel the new folder holds just the two files put there by the test. The missing
      // Lib folder shows that the question comes before the first folder is made or file copied.
      EXPECT_EQ(InstallationFiles(target), (Files{{"Tslems.md_", older}, {"TsleEM.md_", before.at("TsleEM.md_")}}));
      EXPECT_FALSE(PathExists(target + "Lib"));
      EXPECT_EQ(StartsOf(target + "Lib\\Tsl110_RedXP.exe"), 0);
      continue;
    }
    EXPECT_EQ(Setting("Tessa110", "Ubicacion"), target);
    Files expected = before;
    Files moved = InstallationFiles(target);
    if (c.movedOneKept) {
      // The catalogue that was there, under the name the question gave it.
      const size_t named = question.find("se conserva como " + target + "Tslems.md_.anterior-");
      ASSERT_NE(named, std::string::npos) << question;
      // The name ends in a part the test cannot know beforehand, so it is read from the question.
      // "se conserva como " is 17 characters long: the path starts that far after `named` and runs
      // to the end of its line. Taking off the length of `target` leaves a name relative to the
      // folder, like the keys of InstallationFiles.
      const std::string aside = question.substr(named + 17, question.find("\r\n", named) - named - 17);
      expected[aside.substr(target.size())] = older;
    } else {
      expected["Tslems.md_"] = older;
    }
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(WaitForStarts(target + "Lib\\Tsl110_RedXP.exe", 1), 1);
  }
}

TEST_F(TypeChangerProgram, BetweenLocalTypesTheInstallationStaysWhereItIs) {
  // `start` and `recorded` are types as stored, `startName` and `chosenName` their names in the
  // list. In the first case SERVIDOR becomes entry 2, asked about as "SERVIDOR S/L" and recorded
  // as SERVIDOR-SL; in the last, MONOUSUARIO is recorded as SERVIDOR.
  struct Case {
    const char* start;
    const char* startName;
    int chosen;
    const char* chosenName;
    const char* recorded;
  } cases[] = {
      {"SERVIDOR", "SERVIDOR", 2, "SERVIDOR S/L", "SERVIDOR-SL"},
      {"MONOUSUARIO", "MONOUSUARIO", 1, "SERVIDOR", "SERVIDOR"},
      {"SERVIDOR-SL", "SERVIDOR S/L", 0, "MONOUSUARIO", "SERVIDOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.chosenName);
    CleanPrefix();
    RecordInSettingsFile(c.start, location_);
    const Files before = InstallationFiles(location_);
    RobotRun run = Run({"waitwindow", Pick(Form::kCbTipoInst, c.chosen), "answer Yes", Step("read", Form::kTbUbic),
                        Step("click", Form::kCmdOK)});
    ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
    EXPECT_EQ(run.dialogs[0].text, Question(c.startName, c.chosenName));
    ASSERT_EQ(run.controls.size(), 1u);
    EXPECT_EQ(run.controls[0].text, location_);
    EXPECT_EQ(Setting("Tessa110", "TipoSeguridad"), c.recorded);
    EXPECT_EQ(Setting("Tessa110", "Ubicacion"), location_);
    EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"Ubicacion"), Widen(location_));
    // The standard folder is where a terminal that becomes a server gets its files. An
    // installation that is already local must not be sent there by a mere change of type.
    EXPECT_FALSE(PathExists(kStandardFolder)) << "nothing moved";
    EXPECT_EQ(InstallationFiles(location_), before);
    EXPECT_EQ(WaitForStarts(location_ + "Lib\\Tsl110_RedXP.exe", 1), 1);
    // The cases share location_, and a record left here would add to the starts counted in the
    // next one.
    DeleteFileW(Widen(location_ + "Lib\\Tsl110_RedXP.exe.started").c_str());
  }
}

TEST_F(TypeChangerProgram, ATerminalBecomingAServerTakesTheSharesFilesWithTheSecondDatabaseToTheDefaultFolder) {
  const std::string share = "M:\\Tsl\\";
  // The share is first made without its program, then filled with a complete installation, so that
  // there is something to take for every file of a move.
  CreateServerShare("M:\\", true, true, false);
  CreateLocalInstallation(share);
  RecordInSettingsFile("RED", share);
  const Files before = InstallationFiles(share);
  // Makes sure that the second database is on the share. Without it the comparison of both folders
  // below would still hold and prove nothing about that file.
  ASSERT_EQ(before.count("TsleEM.md_"), 1u);

  RobotRun run = Run({"waitwindow", Pick(Form::kCbTipoInst, 1), "answer Yes", Step("read", Form::kTbUbic),
                      Step("click", Form::kCmdOK)});
  ASSERT_EQ(run.controls.size(), 1u) << run.log;
  // A terminal has no local folder of its own to go back to, so the window proposes the standard
  // one, and the files are copied there from the share.
  EXPECT_EQ(run.controls[0].text, kStandardFolder);
  EXPECT_EQ(Setting("Tessa110", "Ubicacion"), kStandardFolder);
  EXPECT_EQ(Setting("Tessa110", "TipoSeguridad"), "SERVIDOR");
  // The second database too: the share check handed over to refuses to run without it.
  EXPECT_EQ(InstallationFiles(kStandardFolder), before);
  EXPECT_EQ(WaitForStarts(std::string(kStandardFolder) + "Lib\\Tsl110_RedXP.exe", 1), 1);
  EXPECT_EQ(InstallationFiles(share), before) << "the server keeps its files";
}

TEST_F(TypeChangerProgram, BackAtTheStartTypeTheStartLocationIsApplied) {
  struct Case {
    const char* name;
    std::vector<std::string> away;  // steps that leave the start type
  } cases[] = {
      {"after a local type", {Pick(Form::kCbTipoInst, 0), "answer Yes"}},
      {"after a network terminal without a server", {Pick(Form::kCbTipoInst, 3), "answer Yes", "answer OK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CleanPrefix();
    RecordInSettingsFile("SERVIDOR", location_);
    std::vector<std::string> script = {"waitwindow"};
    script.insert(script.end(), c.away.begin(), c.away.end());
    // No answer follows the pick, since going back to the start type asks nothing. The two "read"
    // steps come before the click, so they show that the location is already back in the window
    // and not merely recorded on applying.
    script.insert(script.end(), {Pick(Form::kCbTipoInst, 1), Step("read", Form::kTbUbic), Step("read", Form::kCmdOK),
                                 Step("click", Form::kCmdOK)});
    RobotRun run = Run(script);
    ASSERT_EQ(run.controls.size(), 2u) << run.log;
    EXPECT_EQ(run.controls[0].text, location_);
    EXPECT_TRUE(run.controls[0].shown);
    EXPECT_TRUE(run.controls[1].enabled) << "the change can be applied";
    EXPECT_EQ(Setting("Tessa110", "Ubicacion"), location_);
    EXPECT_EQ(Setting("Tessa110", "TipoSeguridad"), "SERVIDOR");
    EXPECT_FALSE(PathExists(kStandardFolder)) << "nothing moved";
    EXPECT_EQ(WaitForStarts(location_ + "Lib\\Tsl110_RedXP.exe", 1), 1);
    DeleteFileW(Widen(location_ + "Lib\\Tsl110_RedXP.exe.started").c_str());
  }
}

TEST_F(TypeChangerProgram, LeavingTheTypeListKeepsTheFolderChosen) {
  MakeFolder("D:\\Datos");
  // A local type, then another folder, then the type list entered and left again.
  RobotRun run = Run({"waitwindow", Pick(Form::kCbTipoInst, 2), "answer Yes", Step("click", Form::kCmdUbic),
                      "folder D:\\Datos", Step("focus", Form::kCbTipoInst), Step("focus", Form::kTbUbic),
                      Step("read", Form::kTbUbic), Step("click", Form::kCmdOK)});
  ASSERT_EQ(run.controls.size(), 1u) << run.log;
  EXPECT_EQ(run.controls[0].text, "D:\\Datos\\Tsl\\");
  EXPECT_EQ(Setting("Tessa110", "Ubicacion"), "D:\\Datos\\Tsl\\");
  EXPECT_EQ(Setting("Tessa110", "TipoSeguridad"), "SERVIDOR-SL");
  EXPECT_TRUE(PathExists("D:\\Datos\\Tsl\\Tessa110.exe"));
}

TEST_F(TypeChangerProgram, AplicarCambiosClickedAgainWhileItRunsAppliesOnce) {
  const std::string shareCheck = location_ + "Lib\\Tsl110_RedXP.exe";
  // Three clicks at once: a click, a double click (which the button tells apart), and a click
  // that reaches the window while the hand-over lets its events run.
  RobotRun run = Run({"waitwindow", "mouse " + std::to_string(Form::kCmdOK) + " 3"});
  EXPECT_TRUE(run.dialogs.empty()) << run.log;
  ASSERT_EQ(WaitForStarts(shareCheck, 1), 1);
  WaitForStandInsToEnd();
  EXPECT_EQ(StartsOf(shareCheck), 1) << "one share check, started once";
  EXPECT_FALSE(PathExists(location_ + "Tessa110.exe.started"));
  EXPECT_EQ(Setting("Tessa110", "SharedCheck"), "Instalacion");
}

TEST_F(TypeChangerProgram, TabReachesEveryControlInOrder) {
  std::vector<std::string> script = {"waitwindow", Step("waitfocus", Form::kTbTipoInstAct)};
  const int forward[] = {Form::kCbTipoInst, Form::kTbUbic, Form::kCmdOK, Form::kCmdSalir, Form::kCmdUbic,
                         Form::kTbTipoInstAct};
  // Each key is followed by a wait for the focus it should bring, so the next key is not sent too
  // early. Each wait also adds one entry to run.focused: one at the start, six forward and two
  // backward make the nine expected below.
  for (int id : forward) script.insert(script.end(), {"keyboard Tab", Step("waitfocus", id)});
  // The forward round ends on the first control, so Shift+Tab must wrap to the last one, the
  // folder button, and then go on to Cancelar. The drive list is not in the round, because a
  // server's location is shown in the text box.
  const int backward[] = {Form::kCmdUbic, Form::kCmdSalir};
  for (int id : backward) script.insert(script.end(), {"keyboard Shift+Tab", Step("waitfocus", id)});
  script.push_back("close");
  RobotRun run = Run(script);
  EXPECT_EQ(run.focused, (std::vector<int>{Form::kTbTipoInstAct, Form::kCbTipoInst, Form::kTbUbic, Form::kCmdOK,
                                           Form::kCmdSalir, Form::kCmdUbic, Form::kTbTipoInstAct, Form::kCmdUbic,
                                           Form::kCmdSalir}))
      << run.log;
}

// The control Tab moves to from `id` in a window showing the location as a text box.
int NextInTabOrder(int id) {
  // `id` has to be one of these six. The last one wraps: after the folder button comes the current
  // type again, while after the type list comes the location.
  const int order[] = {Form::kTbTipoInstAct, Form::kCbTipoInst, Form::kTbUbic, Form::kCmdOK, Form::kCmdSalir,
                       Form::kCmdUbic};
  const auto at = std::find(std::begin(order), std::end(order), id);
  return at + 1 == std::end(order) ? order[0] : *(at + 1);
}

TEST_F(TypeChangerProgram, EnterPressesOnlyTheFocusedButtonEscapeCancelsAndAccessLettersPressTheirs) {
  // `applied` and `ends` are separate because Cancelar, Escape and Alt+C close the window without
  // saving. When `ends` is false the script has to close the window itself.
  struct Case {
    const char* name;
    int focus;  // 0: the focus the window gives itself when it opens
    const char* key;
    bool applied;
    bool ends;
  } cases[] = {
      {"Enter as the window opens", 0, "Enter", false, false},
      {"Enter in the type list", Form::kCbTipoInst, "Enter", false, false},
      {"Enter in the location", Form::kTbUbic, "Enter", false, false},
      {"Enter on Aplicar Cambios", Form::kCmdOK, "Enter", true, true},
      {"Enter on Cancelar", Form::kCmdSalir, "Enter", false, true},
      {"Escape", Form::kCbTipoInst, "Escape", false, true},
      // The buttons' access letters, wherever the focus is.
      {"Alt+A, Aplicar Cambios", Form::kCbTipoInst, "Alt+A", true, true},
      {"Alt+C, Cancelar", Form::kTbUbic, "Alt+C", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CleanPrefix();
    RecordInSettingsFile("SERVIDOR", location_);
    const std::string settings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
    // For 0 no "focus" step is sent, yet the script still waits for the current type's box, so
    // that case also checks where the focus is when the window opens.
    const int focus = c.focus ? c.focus : Form::kTbTipoInstAct;
    std::vector<std::string> script = {"waitwindow"};
    if (c.focus) script.push_back(Step("focus", c.focus));
    script.insert(script.end(), {Step("waitfocus", focus), std::string("keyboard ") + c.key});
    // Input comes in order: once Tab has moved the focus on, Enter has been handled, and the
    // window is still there.
    if (!c.ends) script.insert(script.end(), {"keyboard Tab", Step("waitfocus", NextInTabOrder(focus)), "close"});
    RobotRun run = Run(script);
    EXPECT_EQ(run.programExitCode, 0) << run.log;
    EXPECT_TRUE(run.dialogs.empty()) << run.log;
    if (!c.ends) {
      // The last focus recorded must be the control after the one that got Enter. Had Enter
      // pressed a button, the window would have gone and Tab would have moved nothing.
      ASSERT_FALSE(run.focused.empty()) << run.log;
      EXPECT_EQ(run.focused.back(), NextInTabOrder(focus)) << "the window took the keys after Enter";
    }
    // The installation date and the start of the share check show that the change was applied.
    // Otherwise the settings file must be unchanged to the byte, the registry key absent and
    // nothing started.
    if (c.applied) {
      EXPECT_EQ(Setting("Instalacion", "FechaUltimaInst"), TodayAsInstallationDate());
      EXPECT_EQ(WaitForStarts(location_ + "Lib\\Tsl110_RedXP.exe", 1), 1);
      DeleteFileW(Widen(location_ + "Lib\\Tsl110_RedXP.exe.started").c_str());
    } else {
      EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), settings) << "nothing written";
      EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));
      EXPECT_FALSE(PathExists(location_ + "Lib\\Tsl110_RedXP.exe.started"));
    }
  }
}

TEST_F(TypeChangerProgram, AForeignRegisteredTypeSavesNothingAndStartsNothing) {
  // The registry names a type the program does not know, while the settings file still says
  // SERVIDOR. The window therefore opens as usual, and the refusal comes only on applying.
  StoreString(HKEY_LOCAL_MACHINE, kProgramKey, L"TipoSeguridad", L"TERMINAL-IND");
  const std::string settings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
  RobotRun run = Run({"waitwindow", Step("click", Form::kCmdOK), "answer OK"});
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, kNotSaved);
  EXPECT_EQ(run.dialogs[0].title, kCaption);
  EXPECT_EQ(run.dialogs[0].icon, "error");
  EXPECT_EQ(run.programExitCode, 0);
  // The settings file is untouched and the foreign type still registered: the registry comes
  // before the settings, so a refusal there leaves no half-recorded installation.
  EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), settings);
  EXPECT_EQ(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"TipoSeguridad"), L"TERMINAL-IND");
  // Given time to end first, so that a program started late would still leave its record before
  // the two checks.
  WaitForStandInsToEnd();
  EXPECT_EQ(StartsOf(location_ + "Tessa110.exe"), 0);
  EXPECT_FALSE(PathExists(location_ + "Lib\\Tsl110_RedXP.exe.started"));
}

}  // namespace
