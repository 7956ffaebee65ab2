// RegisterProgram: the installation's type and folder wherever the main program and Windows
// look for them.
#include <windows.h>

#include <cstdio>
#include <exception>

#include "base/app_error.h"
#include "base/text.h"
#include "common/directory_search.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/run_outcome.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "install/modInstalar.h"

namespace {

constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DInst_Velmora";
constexpr const char* kUninstallName = "Orvantis - Programas Varios";
constexpr const char* kProgramListSection = "Programas";
constexpr int kProgramListSize = 20;

constexpr const char* kErrorText = "Error al crear el registro del programa";
constexpr const char* kNotFoundText =
    "El programa no ha podido ser instalado debidamente, Favor de Verificar...\r\nError en el registro de Windows.";

std::string RegistrationTitle() { return ProductNameAndVersion() + " - Reg"; }

// Opens one of the keys registration writes, creating it when missing; a key that can be
// neither opened nor created has been reported when this returns false.
bool OpenForRegistration(const char* path, RegistryKey& key) {
  return OpenRegistryKey(HKEY_LOCAL_MACHINE, key, path, true, kErrorText, RegistrationTitle(), kNotFoundText, false);
}

// Writes the string value unless it already holds the same text (letter case ignored).
void ReplaceWhenDifferent(const RegistryKey& key, const std::string& name, const std::string& value) {
  QueryRegistryValue(key, name, kErrorText, RegistrationTitle(), true, value);
}

// The program's entry in the maker's list: nothing when a key already holds it, otherwise the
// first empty key of Prog01 to Prog20 receives it; a full list stays as it is.
void AddToProgramList() {
  std::string freeKey;
  for (int number = 1; number <= kProgramListSize; ++number) {
    char key[16];
    std::snprintf(key, sizeof key, "Prog%02d", number);
    const std::string entry = ReadIniValue(kMakerSettingsFile, kProgramListSection, key);
    if (EqualsIgnoringCase(entry, kProgramCode)) return;
    if (entry.empty() && freeKey.empty()) freeKey = key;
  }
  if (!freeKey.empty()) WriteIniValue(kMakerSettingsFile, kProgramListSection, freeKey, kProgramCode, false);
}

int Register(const std::string& typeAsGiven, const std::string& programLocation) {
  RegistryKey programKey;
  if (!OpenForRegistration(kProgramRegistryKey, programKey)) return -1;

  // An installation of a type this system does not know is left alone.
  const std::string storedType = QueryRegistryValue(programKey, kTypeKey, kErrorText, RegistrationTitle(), false, "");
  if (!(storedType.empty() || IsKnownType(storedType)) || !IsKnownType(typeAsGiven)) return -1;
  // Recorded as the type table spells it, whatever case the caller read it in.
  const std::string installationType = CanonicalType(typeAsGiven);

  if (!WriteIniValue(kInstallSettingsFile, kInstallSection, kTypeKey, installationType, true)) return -1;
  if (!WriteIniValue(kMakerSettingsFile, kInstallSection, kTypeKey, installationType, true)) return -1;

  ReplaceWhenDifferent(programKey, kLocationKey, programLocation);
  ReplaceRegistryValue(programKey, kTypeKey, kErrorText, RegistrationTitle(), installationType);
  programKey.Close();

  RegistryKey appPaths;
  if (OpenForRegistration(kAppPathsKey, appPaths)) {
    ReplaceWhenDifferent(appPaths, "", programLocation + kMainProgramFile);
    ReplaceWhenDifferent(appPaths, "Path", programLocation);
    appPaths.Close();
  }

  AddToProgramList();

  const std::string uninstaller = UninstallerFolder() + kUninstallerFile;
  if (!FirstDirectoryEntry(uninstaller, kAttrNormal).empty()) {
    RegistryKey uninstall;
    if (OpenForRegistration(kUninstallKey, uninstall)) {
      ReplaceWhenDifferent(uninstall, "DisplayName", kUninstallName);
      ReplaceWhenDifferent(uninstall, "UninstallString", uninstaller);
    }
  }
  return 0;
}

void ReportFailure(const AppError& error) {
  ShowFailure(std::string("Error al crear el registro de ") + kProductName, error,
              std::string("Instalación de ") + kProductName);
}

}  // namespace

std::string UninstallerFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::string path = Narrow(std::wstring_view(folder, length));
  AddTrailingBackslash(path);
  return path;
}

int RegisterProgram(const std::string& installationType, const std::string& programLocation) {
  try {
    return Register(installationType, programLocation);
  } catch (const AppError& error) {
    ReportFailure(error);
  } catch (const std::exception& error) {
    ReportFailure(UnexpectedError(error));
  }
  return -1;
}
