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
#include "common/settings_file.h"
#include "common/settings_keys.h"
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
  CreateFolderPath(programFolder + kCompanyFolder);
  CreateFolderPath(programFolder + kBackupFolder);
}

bool WriteTariffTableSetting(const std::string& programFolder) {
  return WriteIniValue(kInstallSettingsFile, kTariffTableSection, kLocationKey, ParentFolderOf(programFolder), false);
}

void CreateInstallationShortcuts(const std::string& programFolder, std::string& programsFolder) {
  CreateFolderPath(programsFolder + kShortcutGroup + "\\");
  CreateProgramShortcut(kShortcutGroup, ProductNameAndVersionNumber(), programFolder + kMainProgramFile, kProgramsToken,
                        true, programsFolder);
  CreateProgramShortcut(kShortcutGroup, ManualName(), programFolder + ManualName() + ".pdf", kProgramsToken, false,
                        programsFolder);
  CreateProgramShortcut(kShortcutGroup, kUninstallerShortcutName, UninstallerFolder() + kUninstallerFile,
                        kProgramsToken, false, programsFolder);
}
