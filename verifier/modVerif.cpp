// modVerif: the verifier's start routine and its checks.
#include "verifier/modVerif.h"

#include <windows.h>

#include <exception>
#include <vector>

#include "base/app_error.h"
#include "base/text.h"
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

// Source 3: the program's registry key, read without creating it: a run that then refuses
// leaves no key behind. Both values replace what the settings files gave, even when missing.
void ReadRegistrySource(VerifierRun& run) {
  RegistryKey key;
  // Without the key both fields stay as they were; the type is then still unknown, so Verify
  // refuses.
  if (!OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kProgramRegistryKey, false, kProgramRegistryError, Title(), "", true))
    return;
  run.installationType = QueryRegistryValue(key, kTypeKey, kProgramRegistryError, Title(), false, "");
  run.programFolder = AsFolder(QueryRegistryValue(key, kLocationKey, kProgramRegistryError, Title(), false, ""));
}

void RefuseNotFound(const std::vector<PlaceLookedAt>& looked) {
  std::string text = "No se encuentra la instalación de " + ProductNameAndVersion() + ": " + kMainProgramFile +
                     " no está en ninguna de las carpetas donde se buscó:";
  for (const PlaceLookedAt& place : looked) text += kLineBreak + place.folder + " (" + place.source + ")";
  text += std::string(kLineBreak) + kLineBreak + "No se cambió nada. Instale " + kProductName +
          " o ejecute esta verificación desde la carpeta Lib\\ de su instalación.";
  ShowRefusal(text, Title());
}

// Works in two phases: type and folder are settled first by reading alone, and only then does the
// repair write, so each refusal must come before RepairInstallation.
void Verify() {
  VerifierRun run;
  // This and the proposed folder must be set before FindInstalledFolder, which derives its default
  // place from them.
  run.newerWindows = StartsWithIgnoringCase(WindowsVersionName(), "WVista");
  run.proposed = ProposeProgramFolder();

  run.installationType = ReadIniValue(kInstallSettingsFile, kInstallSection, kTypeKey);
  run.programFolder = ReadProgramFolder();
  // Only the type is taken from this second source. If it is known here, the folder read above
  // stays and the registry is not consulted; otherwise ReadRegistrySource may replace both.
  if (!IsKnownType(run.installationType))
    run.installationType = ReadIniValue(kMakerSettingsFile, kInstallSection, kTypeKey);
  if (!IsKnownType(run.installationType)) ReadRegistrySource(run);
  if (!IsKnownType(run.installationType)) {
    ShowNotInstalled(302);
    return;
  }
  // A folder that a source did name is taken as it stands; only an empty one starts the search.
  if (run.programFolder.empty()) {
    std::vector<PlaceLookedAt> looked;
    run.programFolder = FindInstalledFolder(run, looked);
    if (run.programFolder.empty()) return RefuseNotFound(looked);
  }

  // A failed repair reports itself and returns normally with mainProgramStarted still false, so
  // the DAO check and the start below still follow.
  RepairInstallation(run);
  pfaVerifDAO(DaoCheckCaller::Verifier);
  // The flag also covers the share check: when the repair started that instead, the main program
  // is not started here.
  if (!run.mainProgramStarted) StartProgram(run.programFolder + kMainProgramFile);
}

void ReportError(const AppError& error) {
  ShowFailure(ErrorContext(), error, Title());
}

}  // namespace

// The parsed arguments are not passed on, as StartVerifier takes none.
int RunVerifierProgram(const std::vector<std::string>& arguments) {
  return RunWithCommandLine(kCommandLine, arguments, [](const ProgramArguments&) { StartVerifier(); });
}

void StartVerifier() {
  try {
    Verify();
  } catch (const AppError& error) {
    // An exception that matches neither handler passes through to the caller; ProgramEnd depends
    // on this to end the run when the DAO libraries are missing.
    ReportError(error);
  } catch (const std::exception& error) {
    // Converting first lets a standard exception such as std::bad_alloc share the AppError report,
    // with the same context and title.
    ReportError(UnexpectedError(error));
  }
}
