// "Aplicar Cambios": copies a moved local installation's files to the new folder, then records
// the chosen type and program folder wherever the main program and Windows look for them, and
// hands over to the next program. Every way out of it ends the program.
#include <exception>
#include <string>

#include "base/app_error.h"
#include "base/text.h"
#include "common/fault_point.h"
#include "common/installation_types.h"
#include "common/product.h"
#include "common/system_folders.h"
#include "install/modInstalar.h"
#include "type_changer/frmTipoInst.h"
#include "type_changer/moved_files.h"

namespace {

constexpr const char* kNotSavedHead = "No se guardaron los cambios del tipo de instalación";
const std::string kNotSaved = std::string(kNotSavedHead) +
                              ".\r\nModificar el registro de Windows puede requerir derechos de administrador: "
                              "ejecute el programa como administrador e inténtelo de nuevo.";

}  // namespace

// Data before records: a record names the new folder only once every file is there whole, so
// that a kill or a file that cannot be copied leaves the installation where it is recorded.
bool frmTipoInst::TakeFilesAlong() {
  const State& s = state_;
  // A network terminal runs the server's files; only a local installation takes its own along.
  if (EqualsIgnoringCase(s.TargetLocation, s.StartLocation) || IsType(s.SelectedType, kTypeNetworkTerminal))
    return true;
  CopyFailure failure;
  if (CopyMovedFiles(s.StartLocation, s.TargetLocation, failure)) return true;
  Say(std::string(kNotSavedHead) + ": no se pudo copiar " + failure.from + " a " + failure.to + "." + kLineBreak +
          failure.error.Format(),
      MB_ICONERROR | MB_OK);
  return false;
}

bool frmTipoInst::RecordChanges() {
  State& s = state_;
  std::string programsFolder = ProgramsFolder(true);
  s.SelectedType = TypeToRecord(s.SelectedType);
  if (RegisterProgram(s.SelectedType, s.TargetLocation) != 0) return false;
  PassFaultPoint("registered", s.TargetLocation);
  if (!WriteInstallationSettings(s.TargetLocation)) return false;
  PassFaultPoint("recorded the settings of", s.TargetLocation);
  CreateDataFolders(s.TargetLocation);
  if (!WriteTariffTableSetting(s.TargetLocation)) return false;
  CreateInstallationShortcuts(s.TargetLocation, programsFolder);
  PassFaultPoint("made the shortcuts of", s.TargetLocation);
  pfaVerifDAO(DaoCheckCaller::TypeChanger);
  StartNextProgram(s.SelectedType, s.TargetLocation);
  return true;
}

void frmTipoInst::ApplyChanges() {
  try {
    // A file that could not be copied has been named; nothing is recorded then.
    if (TakeFilesAlong() && !RecordChanges()) Say(kNotSaved, MB_ICONERROR | MB_OK);
  } catch (const ProgramEnd&) {
    // the program ends at once, as the step that threw has said why
  } catch (const AppError&) {
    Say(kNotSaved, MB_ICONERROR | MB_OK);
  } catch (const std::exception&) {
    Say(kNotSaved, MB_ICONERROR | MB_OK);
  }
  EndProgram();
}
