// The settings, data folders and Start-menu shortcuts an installation gets whenever its type or
// place is recorded: by the type changer and by the verifier's repair alike.
#include <windows.h>

#include <cmath>
#include <cstdio>

#include "base/clock.h"
#include "base/text.h"
#include "common/date_codes.h"
#include "common/file_operations.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/program_folder.h"
#include "common/run_outcome.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/system_folders.h"
#include "install/installation_steps.h"
#include "install/modInstalar.h"

namespace {

// The version as the main program reads it back: 1.1 with the user's decimal separator.
std::string VersionSetting() {
  char text[16];
  std::snprintf(text, sizeof text, "%g", kProductVersion);
  std::string version = text;
  wchar_t separator[8] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 1) {
    const size_t point = version.find('.');
    if (point != std::string::npos) version.replace(point, 1, Narrow(separator));
  }
  return version;
}

// Today's date as FechaUltimaInst holds it, for example 14 de Marzo del 2012.
std::string InstallationDate() { return FormatDateCode(std::floor(Now()), "FSL", true); }

bool WriteChecked(const char* section, const char* key, const std::string& value) {
  return WriteIniValue(kInstallSettingsFile, section, key, value, true);
}

constexpr const char* kUninstallerShortcutName = "Desinstalación de Programas de Velmora";

}  // namespace

std::string ManualName() { return std::string("Manual de ") + kProductName + " v" + ProductVersionCode(); }

bool WriteInstallationSettings(const std::string& programFolder) {
  return WriteChecked(kInstallSection, kLocationKey, programFolder) &&
         WriteChecked(kInstallSection, kVersionKey, VersionSetting()) &&
         WriteChecked(kInstallSection, kSpecialHandlingKey, kProgramCode) &&
         WriteChecked(kInstallationSection, kLastInstallationKey, InstallationDate()) &&
         WriteChecked(kDatabaseSection, kLocationKey, programFolder);
}

void CreateDataFolders(const std::string& programFolder) {
  for (const char* folder : {kCompanyFolder, kBackupFolder})
    if (!CreateFolderPath(programFolder + folder)) NoteFailure("No se pudo crear la carpeta " + programFolder + folder);
}

bool WriteTariffTableSetting(const std::string& programFolder) {
  return WriteIniValue(kInstallSettingsFile, kTariffTableSection, kLocationKey, ParentFolderOf(programFolder), false);
}

void CreateInstallationShortcuts(const std::string& programFolder, std::string& programsFolder) {
  // The maker may make the group in the other menu only for its links to be removed from there
  // again (CreateProgramShortcut): a group that this run made and left empty goes at the end.
  const std::string menus[] = {programsFolder, ProgramsFolder(false)};
  bool hadGroup[] = {false, false};
  for (int i = 0; i < 2; ++i) hadGroup[i] = FolderExists(menus[i] + kShortcutGroup + "\\");
  CreateFolderPath(programsFolder + kShortcutGroup + "\\");
  const struct {
    std::string name, target;
    bool desktopCopy;
  } shortcuts[] = {
      {ProductNameAndVersionNumber(), programFolder + kMainProgramFile, true},
      {ManualName(), programFolder + ManualName() + ".pdf", false},
      {kUninstallerShortcutName, UninstallerFolder() + kUninstallerFile, false},
  };
  for (const auto& shortcut : shortcuts) {
    // The routine itself says nothing of a link it could not place: the outcome says it here.
    if (CreateProgramShortcut(kShortcutGroup, shortcut.name, shortcut.target, kProgramsToken, shortcut.desktopCopy,
                              programsFolder) != 0)
      NoteFailure("No se pudo crear el acceso directo " + shortcut.name + " en " + programsFolder + kShortcutGroup);
  }
  for (int i = 0; i < 2; ++i)
    if (!hadGroup[i] && menus[i].size() > 1) RemoveEmptyFolder(menus[i] + kShortcutGroup + "\\");
}
