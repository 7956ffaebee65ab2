// "Aplicar Cambios": copies a moved local installation's files to the new folder, then records
// the chosen type and program folder wherever the main program and Windows look for them, and
// hands over to the next program. Every way out of it ends the program.
#include "type_changer/apply_changes.h"

#include <exception>

#include "base/app_error.h"
#include "base/text.h"
#include "common/installation_types.h"
#include "common/run_outcome.h"
#include "install/modInstalar.h"
#include "type_changer/frmTipoInst.h"
#include "type_changer/moved_files.h"

namespace {

constexpr const char* kNotSavedHead = "No se guardaron los cambios del tipo de instalación";
const std::string kNotSaved = std::string(kNotSavedHead) +
                              ".\r\nModificar el registro de Windows puede requerir derechos de administrador: "
                              "ejecute el programa como administrador e inténtelo de nuevo.";

}  // namespace

std::string TakeFilesAlong(const TypeChange& change) {
  // A network terminal runs the server's files; only a local installation takes its own along.
  if (EqualsIgnoringCase(change.targetLocation, change.startLocation) || IsType(change.type, kTypeNetworkTerminal))
    return {};
  CopyFailure failure;
  if (CopyMovedFiles(change.startLocation, change.targetLocation, failure)) return {};
  return std::string(kNotSavedHead) + ": no se pudo copiar " + failure.from + " a " + failure.to + "." + kLineBreak +
         failure.error.Format();
}

bool RecordChanges(const TypeChange& change) {
  return RecordInstallation({.installationType = TypeToRecord(change.type),
                             .programFolder = change.targetLocation,
                             .caller = DaoCheckCaller::TypeChanger});
}

std::string ApplyTypeChange(const TypeChange& change) {
  try {
    // A file that could not be copied is named; nothing is recorded then.
    if (std::string refusal = TakeFilesAlong(change); !refusal.empty()) return refusal;
    if (!RecordChanges(change)) return kNotSaved;
  } catch (const AppError&) {
    return kNotSaved;
  } catch (const std::exception&) {
    return kNotSaved;
  }
  return {};
}

void frmTipoInst::ApplyChanges() {
  try {
    const std::string failure = ApplyTypeChange({state_.SelectedType, state_.StartLocation, state_.TargetLocation});
    if (!failure.empty()) ShowFailure(failure, Caption(), MB_ICONERROR | MB_OK, handle());
  } catch (const ProgramEnd&) {
    // the program ends at once, as the step that threw has said why
  }
  EndProgram();
}
