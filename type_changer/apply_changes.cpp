// "Aplicar Cambios": records the chosen type and program folder wherever the main program and
// Windows look for them, moves a local installation's files, and hands over to the next
// program. Every way out of it ends the program.
#include <exception>
#include <string>

#include "base/app_error.h"
#include "base/text.h"
#include "common/installation_types.h"
#include "common/product.h"
#include "common/system_folders.h"
#include "install/modInstalar.h"
#include "type_changer/frmTipoInst.h"
#include "type_changer/moved_files.h"

namespace {

constexpr const char* kNotSaved =
    "No se guardaron los cambios del tipo de instalación.\r\n"
    "Modificar el registro de Windows puede requerir derechos de administrador: ejecute el programa como "
    "administrador e inténtelo de nuevo.";

}  // namespace

bool frmTipoInst::RecordChanges() {
  State& s = state_;
  std::string programsFolder = ProgramsFolder(true);
  s.SelectedType = TypeToRecord(s.SelectedType);
  if (RegisterProgram(s.SelectedType, s.TargetLocation) != 0) return false;
  if (!WriteInstallationSettings(s.TargetLocation)) return false;
  CreateDataFolders(s.TargetLocation);
  if (!WriteTariffTableSetting(s.TargetLocation)) return false;
  CreateInstallationShortcuts(s.TargetLocation, programsFolder);
  pfaVerifDAO(DaoCheckCaller::TypeChanger);
  // A network terminal runs the server's files; only a local installation takes its own along.
  if (!EqualsIgnoringCase(s.TargetLocation, s.StartLocation) && !IsType(s.SelectedType, kTypeNetworkTerminal))
    CopyMovedFiles(s.StartLocation, s.TargetLocation);
  StartNextProgram(s.SelectedType, s.TargetLocation);
  return true;
}

void frmTipoInst::ApplyChanges() {
  bool recorded = false;
  try {
    recorded = RecordChanges();
  } catch (const ProgramEnd&) {
    recorded = true;  // the program ends at once, as the step that threw has said why
  } catch (const AppError&) {
  } catch (const std::exception&) {
  }
  if (!recorded) Say(kNotSaved, MB_ICONERROR | MB_OK);
  EndProgram();
}
