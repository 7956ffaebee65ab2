// modVerif: the verifier's start routine and its checks.
#include "verifier/modVerif.h"

#include <windows.h>

#include <exception>

#include "base/app_error.h"
#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_presence.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/program_command_line.h"
#include "common/program_entry.h"
#include "common/program_folder.h"
#include "common/program_start.h"
#include "common/registry.h"
#include "common/run_outcome.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/shared_messages.h"
#include "common/windows_version.h"
#include "ui/message_box.h"

namespace {

const ProgramCommandLine kCommandLine = {
    "Tsl110_Verif",
    {},
    "Tsl110_Verif.exe [/silencioso] [/bitacora:ARCHIVO]\r\n\r\n"
    "/silencioso  repara la instalación sin mostrar ninguna ventana ni iniciar el programa; en un servidor "
    "efectúa también la Verificación de Compartición y espera su resultado.",
};

std::string Title() { return "Verificación de la instalación de " + ProductNameAndVersion(); }
std::string ErrorContext() { return "Error al verificar la instalación de " + ProductNameAndVersion(); }

// Source 3: the program's registry key, created when missing. Both values replace what the
// settings files gave, even when missing.
void ReadRegistrySource(VerifierRun& run) {
  RegistryKey key;
  if (!OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kProgramRegistryKey, true, kProgramRegistryError, Title(), "", false))
    return;
  run.installationType = QueryRegistryValue(key, kTypeKey, kProgramRegistryError, Title(), false, "");
  run.programFolder = AsFolder(QueryRegistryValue(key, kLocationKey, kProgramRegistryError, Title(), false, ""));
}

// Where the installation goes when no source names a folder. Windows 7 has a short name of its
// own, so only Vista and the versions reported like it leave "Archivos de programa".
std::string DefaultProgramFolder(const VerifierRun& run) {
  if (!run.newerWindows) return StandardProgramFolder();
  if (run.proposed.found) return run.proposed.folder;
  return MakerRootProgramFolder();
}

// The folder the program's key records, read without creating the key; empty when none.
std::string RegisteredProgramFolder() {
  RegistryKey key;
  if (!OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kProgramRegistryKey, false, kProgramRegistryError, Title(), "", true))
    return {};
  return AsFolder(QueryRegistryValue(key, kLocationKey, kProgramRegistryError, Title(), false, ""));
}

bool HoldsMainProgram(const std::string& folder) { return FileExists(folder + kMainProgramFile, kAttrNormal, false); }

// No settings name a folder: Tessa110.ina may be gone while the registry still records where
// the program is. Recording the default folder over it would leave the main program unfound.
std::string FolderWithoutSettings(const VerifierRun& run) {
  const std::string standard = DefaultProgramFolder(run);
  const std::string registered = RegisteredProgramFolder();
  if (!registered.empty() && HoldsMainProgram(registered) && !HoldsMainProgram(standard)) return registered;
  return standard;
}

void Verify() {
  VerifierRun run;
  run.newerWindows = StartsWithIgnoringCase(WindowsVersionName(), "WVista");
  run.proposed = ProposeProgramFolder();

  run.installationType = ReadIniValue(kInstallSettingsFile, kInstallSection, kTypeKey);
  run.programFolder = ReadProgramFolder();
  if (!IsKnownType(run.installationType))
    run.installationType = ReadIniValue(kMakerSettingsFile, kInstallSection, kTypeKey);
  if (!IsKnownType(run.installationType)) ReadRegistrySource(run);
  if (run.programFolder.empty()) run.programFolder = FolderWithoutSettings(run);

  if (!IsKnownType(run.installationType)) {
    ShowNotInstalled(302);
    return;
  }

  RepairInstallation(run);
  pfaVerifDAO(DaoCheckCaller::Verifier);
  if (!run.mainProgramStarted) StartProgram(run.programFolder + kMainProgramFile);
}

void ReportError(const AppError& error) {
  ShowFailure(ErrorContext(), error, Title());
}

}  // namespace

int RunVerifierProgram(const std::vector<std::string>& arguments) {
  return RunWithCommandLine(kCommandLine, arguments, [](const ProgramArguments&) { StartVerifier(); });
}

void StartVerifier() {
  try {
    Verify();
  } catch (const AppError& error) {
    ReportError(error);
  } catch (const std::exception& error) {
    ReportError(UnexpectedError(error));
  }
}
