// "Aplicar Cambios": copies a moved local installation's files to the new folder, then records
// the chosen type and program folder wherever the main program and Windows look for them, and
// hands over to the next program. Every way out of it ends the program.
#include "type_changer/apply_changes.h"

#include <exception>

#include "base/app_error.h"
#include "base/clock.h"
#include "base/ole_date.h"
#include "base/text.h"
#include "common/file_facts.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/run_outcome.h"
#include "common/unattended_run.h"
#include "install/modInstalar.h"
#include "type_changer/frmTipoInst.h"
#include "type_changer/moved_files.h"
#include "ui/message_box.h"

namespace {

constexpr const char* kNotSavedHead = "No se guardaron los cambios del tipo de instalación";
const std::string kNotSaved = std::string(kNotSavedHead) +
                              ".\r\nModificar el registro de Windows puede requerir derechos de administrador: "
                              "ejecute el programa como administrador e inténtelo de nuevo.";

std::string Described(const std::string& path) {
  return path + " (" + std::to_string(FileSizeOf(path)) + " bytes, modificado el " +
         FormatIsoDateTime(LastWriteDateOf(path)) + ")";
}

std::string ConflictText(const DatabaseConflict& conflict) {
  return "La carpeta nueva ya tiene un " + FileNameOf(conflict.there) + " distinto del que se mueve:" + kLineBreak +
         "el que se mueve: " + Described(conflict.moved) + kLineBreak +
         "el que ya está en la carpeta nueva: " + Described(conflict.there);
}

enum class Kept { Moved, There };

// By hand, the administrator chooses which of the two the installation keeps; Cancel ends the
// program with nothing changed.
Kept ChooseDatabase(const DatabaseConflict& conflict, const std::string& aside) {
  const std::string question =
      ConflictText(conflict) + kLineBreak + kLineBreak + "¿ Deseas usar el que se mueve ?" + kLineBreak +
      "Sí: se usa el que se mueve; el de la carpeta nueva se conserva como " + aside + kLineBreak +
      "No: se usa el que ya está en la carpeta nueva; el que se mueve se queda en la carpeta anterior." +
      kLineBreak + "Cancelar: no se cambia nada.";
  switch (ui::ShowMessage(question, frmTipoInst::Caption(), MB_YESNOCANCEL | MB_ICONINFORMATION | MB_DEFBUTTON1)) {
    case IDYES: return Kept::Moved;
    case IDNO: return Kept::There;
    default: throw ProgramEnd{};
  }
}

}  // namespace

std::string TakeFilesAlong(const TypeChange& change) {
  // A network terminal runs the server's files; only a local installation takes its own along.
  if (EqualsIgnoringCase(change.targetLocation, change.startLocation) || IsType(change.type, kTypeNetworkTerminal))
    return {};
  // Another catalogue at the new place is never taken silently, and nothing is changed before
  // the choice: unattended nobody chooses, and the change is not made.
  for (const DatabaseConflict& conflict : ConflictingDatabases(change.startLocation, change.targetLocation)) {
    if (RunsUnattended())
      return std::string(kNotSavedHead) + ". " + ConflictText(conflict) + kLineBreak +
             "Aplique el cambio con la ventana para elegir cuál conservar, o quite uno de los dos.";
    const std::string aside = SetAsidePathOf(conflict.there, Now());
    if (ChooseDatabase(conflict, aside) == Kept::There) continue;
    // The moved one takes its place below, as any file the new folder lacks.
    if (AppError error; !SetAside(conflict.there, aside, error))
      return std::string(kNotSavedHead) + ": no se pudo apartar " + conflict.there + " como " + aside + "." +
             kLineBreak + error.Format();
  }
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
