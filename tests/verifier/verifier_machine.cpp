/*
 * Puts the machine into a known state for a verifier run and reads back what the run left. Setters
 * write straight to settings files in the Windows folder and to HKEY_LOCAL_MACHINE, getters read
 * the same places, and ExpectRepaired combines the getters into one check of a finished repair.
 * That state belongs to the whole machine and not to the object, so two cases must not run at the
 * same time. Cleaning happens both before and after a case.
 */
#include "tests/verifier/verifier_machine.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "base/text.h"
#include "base/unique_handle.h"
#include "common/file_operations.h"
#include "common/path_text.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/shell_links.h"

namespace {

const std::wstring kProgramKey = L"SOFTWARE\\Velmora\\Tessaline_110";
const std::wstring kAppPathsKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tessa110.exe";
// Only RegistryState reads this key; the other two also have getters and setters.
const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DInst_Velmora";

// A missing value stays nullopt, so a comparison with "" tells a missing value from an empty one.
std::optional<std::string> Stored(const std::wstring& key, const std::string& name) {
  std::optional<std::wstring> value = StoredString(HKEY_LOCAL_MACHINE, key, Widen(name));
  if (!value) return std::nullopt;
  return Narrow(*value);
}

// CopyFileW creates no folders, so the path is made first; FALSE lets it replace a file already
// there. A failed ASSERT leaves only this helper, and the calling test goes on.
void CopyStandIn(const std::string& to) {
  CreateFolderPath(FolderOf(to));
  ASSERT_TRUE(CopyFileW(Widen(ProgramsFolder() + "stub_main.exe").c_str(), Widen(to).c_str(), FALSE)) << to;
}

}  // namespace

// Cleans first as well, since a run that was cut short never reached the destructor.
VerifierMachine::VerifierMachine() { Clean(); }

// The body runs before folder_ and other_ are destroyed, so the traces go while both folders still
// exist.
VerifierMachine::~VerifierMachine() { Clean(); }

void VerifierMachine::Clean() { RemoveInstallationTraces(); }

void VerifierMachine::SetSetting(const std::string& file, const std::string& section, const std::string& key,
                                 const std::string& value) {
  // A file name without a path means the Windows folder to the profile functions.
  ASSERT_TRUE(WritePrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), Widen(value).c_str(),
                                         Widen(file).c_str()));
}

// A missing file, section or key gives the default "", so absent and empty look alike here.
std::string VerifierMachine::Setting(const std::string& file, const std::string& section, const std::string& key) {
  wchar_t value[1024] = {};
  GetPrivateProfileStringW(Widen(section).c_str(), Widen(key).c_str(), L"", value, 1024, Widen(file).c_str());
  return Narrow(value);
}

std::string VerifierMachine::SettingsText(const std::string& file) {
  // Whatever the system still holds of the file is written out first.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, Widen(file).c_str());
  // Plain file reading does not look in the Windows folder by itself, so the full path is built
  // here.
  return ReadWholeFile(WindowsFolder() + file);
}

void VerifierMachine::SetRegistryValue(const std::string& name, const std::string& value) {
  StoreString(HKEY_LOCAL_MACHINE, kProgramKey, Widen(name), Widen(value));
}

std::optional<std::string> VerifierMachine::RegistryValue(const std::string& name) { return Stored(kProgramKey, name); }

std::optional<std::string> VerifierMachine::AppPathsValue(const std::string& name) {
  return Stored(kAppPathsKey, name);
}

void VerifierMachine::SetAppPathsValue(const std::string& name, const std::string& value) {
  StoreString(HKEY_LOCAL_MACHINE, kAppPathsKey, Widen(name), Widen(value));
}

bool VerifierMachine::ProgramKeyExists() { return KeyExists(HKEY_LOCAL_MACHINE, kProgramKey); }

// A missing key adds nothing, so a cleaned machine gives an empty list. An entry reads like
// SOFTWARE\Velmora\Tessaline_110\TipoSeguridad=SERVIDOR.
std::vector<std::string> VerifierMachine::RegistryState() {
  std::vector<std::string> state;
  for (const std::wstring& path : {kProgramKey, kAppPathsKey, kUninstallKey}) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
      // Reset on each turn: RegEnumValueW takes the buffer size in it and overwrites it with the
      // length of the name found.
      DWORD length = 256;
      if (RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      state.push_back(Narrow(path) + "\\" + Narrow(name) + "=" + Stored(path, Narrow(name)).value_or("?"));
    }
    RegCloseKey(key);
  }
  // The registry promises no order of enumeration, and two states are compared as lists.
  std::sort(state.begin(), state.end());
  return state;
}

void VerifierMachine::PlaceMainProgram(const std::string& folder) { CopyStandIn(folder + "Tessa110.exe"); }

void VerifierMachine::PlaceShareCheck(const std::string& folder) { CopyStandIn(folder + "Lib\\Tsl110_RedXP.exe"); }

std::string VerifierMachine::GroupFolder() { return ShellFolder(CSIDL_PROGRAMS) + "Velmora\\"; }

// This copy lies on all users' desktop, while the group above belongs to the current user.
std::string VerifierMachine::DesktopCopy() { return ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + "Tessaline 1.10.lnk"; }

std::vector<std::string> VerifierMachine::GroupLinks() {
  std::vector<std::string> links;
  WIN32_FIND_DATAW data;
  const UniqueFindHandle find(FindFirstFileW(Widen(GroupFolder() + "*.lnk").c_str(), &data));
  if (!find.valid()) return links;
  // FindFirstFileW has already filled data with the first link, so it is used before the next one
  // is asked for.
  do {
    const std::string name = Narrow(data.cFileName);
    links.push_back(name + " -> " + LinkTarget(GroupFolder() + name));
  } while (FindNextFileW(find.get(), &data));
  std::sort(links.begin(), links.end());
  return links;
}

void VerifierMachine::ExpectRepaired(const std::string& type, const std::string& folder, const std::string& date) {
  const std::string parent = ParentOfFolder(folder);
  EXPECT_EQ(Setting("Tessa110.ina", "Tessa110", "Ubicacion"), folder);
  EXPECT_EQ(Setting("Tessa110.ina", "Tessa110", "TipoSeguridad"), type);
  // Holds while the user's decimal separator is a point; with a comma the verifier records 1,1.
  EXPECT_EQ(Setting("Tessa110.ina", "Tessa110", "Version"), "1.1");
  EXPECT_EQ(Setting("Tessa110.ina", "Tessa110", "ManejoEspecial"), "Tessa110");
  EXPECT_EQ(Setting("Tessa110.ina", "Instalacion", "FechaUltimaInst"), date);
  EXPECT_EQ(Setting("Tessa110.ina", "Base de Datos", "Ubicacion"), folder);
  EXPECT_EQ(Setting("Tessa110.ina", "TabTarif", "Ubicacion"), parent);
  EXPECT_EQ(Setting("Velmora.INI", "Tessa110", "TipoSeguridad"), type);
  EXPECT_EQ(Setting("Velmora.INI", "Programas", "Prog01"), "Tessa110");

  EXPECT_EQ(RegistryValue("Ubicacion"), folder);
  EXPECT_EQ(RegistryValue("TipoSeguridad"), type);
  EXPECT_EQ(AppPathsValue(""), folder + "Tessa110.exe");
  EXPECT_EQ(AppPathsValue("Path"), folder);

  EXPECT_TRUE(PathExists(folder + "Empresas\\"));
  EXPECT_TRUE(PathExists(folder + "Resp\\"));

  // Listed in sorted order, as GroupLinks returns them; a further link in the group fails the
  // comparison too.
  EXPECT_EQ(GroupLinks(), (std::vector<std::string>{
                              "Desinstalación de Programas de Velmora.lnk -> " + WindowsFolder() + "DInstVLM.exe",
                              "Manual de Tessaline v110.lnk -> " + folder + "Manual de Tessaline v110.pdf",
                              "Tessaline 1.10.lnk -> " + folder + "Tessa110.exe",
                          }));
  EXPECT_EQ(LinkTarget(DesktopCopy()), folder + "Tessa110.exe");
  // Each shortcut shows once: nothing of the group in all users' Start menu.
  EXPECT_EQ(FilesBelow(ShellFolder(CSIDL_COMMON_PROGRAMS) + "Velmora\\"), (std::map<std::string, std::string>{}));
}

std::string ParentOfFolder(const std::string& folder) {
  if (folder.size() <= 3) return folder;
  return folder.substr(0, folder.find_last_of('\\', folder.size() - 2) + 1);
}
