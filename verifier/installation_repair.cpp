// The installation repair: puts an installation into the state the main program expects, with
// the type and folder the start routine found.
#include <windows.h>

#include <exception>
#include <functional>

#include "base/app_error.h"
#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_operations.h"
#include "common/file_presence.h"
#include "common/product.h"
#include "common/system_folders.h"
#include "install/modInstalar.h"
#include "ui/message_box.h"
#include "verifier/modVerif.h"

namespace {

void ReportFailure() {
  ui::ShowMessage("No fue posible reparar la instalación de " + ProductNameAndVersion() +
                      ": el registro del programa o su configuración en " + kInstallSettingsFile +
                      " no se pudieron guardar." + kLineBreak +
                      "Modificar el registro de Windows puede requerir permisos de administrador.",
                  "Verificación de Instalación de " + ProductNameAndVersion(), MB_ICONERROR | MB_OK);
}

// A step that goes on to the next one when it fails: an error inside it is dropped.
void Attempt(const std::function<void()>& step) {
  try {
    step();
  } catch (const AppError&) {
  } catch (const std::exception&) {
  }
}

void RemoveWhenPresent(const std::string& path) {
  if (FileExists(path, kAttrNormal, true)) DeleteFileQuietly(path);
}

// The shortcuts version 1.00 put into the group folder.
void RemoveVersion100Shortcuts(const std::string& groupFolder) {
  const std::string oldName = std::string(kProductName) + " 1.00";
  RemoveWhenPresent(groupFolder + oldName + ".lnk");
  RemoveWhenPresent(groupFolder + "Desinstalar  " + oldName + ".lnk");
  RemoveWhenPresent(groupFolder + "Desinstalar\\Desinstalar  " + oldName + ".lnk");
}

}  // namespace

void RepairInstallation(VerifierRun& run) {
  std::string programsFolder = ProgramsFolder(true);
  const std::string groupFolder = programsFolder + kShortcutGroup + "\\";

  if (RegisterProgram(run.installationType, run.programFolder) != 0) return ReportFailure();
  if (!WriteInstallationSettings(run.programFolder)) return ReportFailure();
  Attempt([&] { CreateDataFolders(run.programFolder); });
  if (!WriteTariffTableSetting(run.programFolder)) return ReportFailure();

  Attempt([&] { CreateInstallationShortcuts(run.programFolder, programsFolder); });
  Attempt([&] { RemoveVersion100Shortcuts(groupFolder); });
  Attempt([&] { RemoveWhenPresent(run.programFolder + kOtherProductExecutable); });

  pfaVerifDAO(DaoCheckCaller::Verifier);
  // Set even when the system refuses the start: the start routine does not try again.
  Attempt([&] { StartNextProgram(run.installationType, run.programFolder); });
  run.mainProgramStarted = true;
}
