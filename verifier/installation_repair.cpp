// The installation repair: puts an installation into the state the main program expects, with
// the type and folder the start routine found.
#include <windows.h>

#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_operations.h"
#include "common/file_presence.h"
#include "common/product.h"
#include "common/run_outcome.h"
#include "common/system_folders.h"
#include "install/modInstalar.h"
#include "verifier/modVerif.h"

namespace {

void ReportFailure() {
  ShowFailure("No fue posible reparar la instalación de " + ProductNameAndVersion() +
                      ": el registro del programa o su configuración en " + kInstallSettingsFile +
                      " no se pudieron guardar." + kLineBreak +
                      "Modificar el registro de Windows puede requerir permisos de administrador.",
              "Verificación de Instalación de " + ProductNameAndVersion());
}

void RemoveWhenPresent(const std::string& path) {
  if (FileExists(path, kAttrNormal, true)) DeleteFileQuietly(path);
}

// What version 1.00 put into the group folder, and the maker's other product in the program
// folder.
void RemoveEarlierInstallations(const std::string& programFolder) {
  const std::string groupFolder = ProgramsFolder(true) + kShortcutGroup + "\\";
  const std::string oldName = std::string(kProductName) + " 1.00";
  RemoveWhenPresent(groupFolder + oldName + ".lnk");
  RemoveWhenPresent(groupFolder + "Desinstalar  " + oldName + ".lnk");
  RemoveWhenPresent(groupFolder + "Desinstalar\\Desinstalar  " + oldName + ".lnk");
  RemoveWhenPresent(programFolder + kOtherProductExecutable);
}

}  // namespace

void RepairInstallation(VerifierRun& run) {
  const InstallationRecord record{
      .installationType = run.installationType,
      .programFolder = run.programFolder,
      .caller = DaoCheckCaller::Verifier,
      .ownStep = [&] { RemoveEarlierInstallations(run.programFolder); },
  };
  if (!RecordInstallation(record)) return ReportFailure();
  // Set even when the system refused the start: the start routine does not try again.
  run.mainProgramStarted = true;
}
