/*
 * Sets up a throwaway program folder and checks how programs react when their settings do not lead
 * to it. The settings file in the Windows folder is shared state: the constructor points it at the
 * temporary folder and the destructor deletes it, so two fixtures alive at once would overwrite
 * each other's location. The not-found check damages the installation in one way at a time and
 * repairs it before the next case.
 */
#include "tests/support/installation_fixture.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/database_passwords.h"
#include "common/settings_file.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/shell_links.h"
#include "tests/support/test_files.h"

InstallationFixture::InstallationFixture() { SetLocation(folder_.path()); }

InstallationFixture::~InstallationFixture() {
  DeleteFileW(Widen(WindowsFolder() + "Tessa110.ina").c_str());
}

void InstallationFixture::CreateCatalogue(const sample::Catalogue& contents) const {
  sample::CreateCatalogueDatabase(CataloguePath(), contents);
}

void InstallationFixture::CreateMainProgram() const {
  // FALSE lets the copy replace an existing file, so the call may be repeated on a complete
  // installation.
  CopyFileW(Widen(ProgramsFolder() + "stub_main.exe").c_str(), Widen(MainProgramPath()).c_str(), FALSE);
}

void InstallationFixture::SetLocation(const std::string& location) const {
  WriteIniValue("Tessa110.ina", "Tessa110", "Ubicacion", location, false);
}

std::vector<bool> InstallationFixture::LoggedInUsers() const {
  db::Connection connection;
  connection.Open(JetConnectionText(CataloguePath(), CatalogueDatabasePassword()), 30);
  db::Recordset users;
  users.Open("Usuarios", connection, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
  std::vector<bool> marks;
  // The end is tested before the first read, so an empty table gives an empty vector.
  for (; !users.IsEOF(); users.MoveNext()) marks.push_back(users.Field("IsLog").AsBoolean());
  return marks;
}

void ExpectMainProgramNotFound(const InstallationFixture& install, const std::function<void()>& start,
                               const std::string& title) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  } cases[] = {
      {"no main program", [&] { DeleteFileW(Widen(install.MainProgramPath()).c_str()); }},
      {"empty location", [&] { install.SetLocation(""); }},
      {"no settings file", [&] { DeleteFileW(Widen(WindowsFolder() + "Tessa110.ina").c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const std::string before = ReadWholeFile(install.CataloguePath());
    ScriptedMessageBoxes boxes;
    start();
    // A failed ASSERT_EQ leaves the function at once, so the [0] below is reached only when
    // exactly one box was shown.
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"No se puede localizar el archivo del programa"});
    EXPECT_EQ(boxes.shown()[0].title, title);
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
    EXPECT_EQ(ReadWholeFile(install.CataloguePath()), before);
    // Undoes whichever damage was done, so that the next case starts with just its own: the
    // location is written again after the second and third cases, the program's file copied again
    // after the first.
    install.SetLocation(install.programFolder());
    install.CreateMainProgram();
  }
}

std::string TodayAsInstallationDate() {
  static const char* const kMonths[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  SYSTEMTIME today;
  GetLocalTime(&today);
  // wMonth counts from 1 and the array from 0: month 9 takes kMonths[8], "Septiembre". The day has
  // no leading zero.
  return std::to_string(today.wDay) + " de " + kMonths[today.wMonth - 1] + " del " + std::to_string(today.wYear);
}

void RemoveInstallationTraces() {
  RemoveSettingsFile("Tessa110.ina");
  RemoveSettingsFile("Velmora.INI");
  for (const wchar_t* key : {L"SOFTWARE\\Velmora", L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tessa110.exe",
                             L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DInst_Velmora"}) {
    // RegDeleteKeyW refuses a key that still has subkeys, so the tree below it goes first. Results
    // are ignored because the key may not exist.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key);
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, key);
  }
  for (int id : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) RemoveTree(ShellFolder(id) + "Velmora\\");
  for (int id : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY})
    DeleteFileW(Widen(ShellFolder(id) + "Tessaline 1.10.lnk").c_str());
  RemoveTree("C:\\Archivos de programa\\Velmora\\");
  RemoveTree("C:\\Velmora\\");
}
