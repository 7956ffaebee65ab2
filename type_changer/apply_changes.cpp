// "Aplicar Cambios": records the chosen type and program folder wherever the main program and
// Windows look for them, moves a local installation's files, and hands over to the next
// program. Every way out of it ends the program.
#include <exception>
#include <string>
#include <vector>

#include "common/app_error.h"
#include "common/directory_search.h"
#include "common/file_copy.h"
#include "common/file_operations.h"
#include "common/file_presence.h"
#include "common/installation_types.h"
#include "common/product.h"
#include "common/system_folders.h"
#include "common/text.h"
#include "install/modInstalar.h"
#include "type_changer/frmTipoInst.h"

namespace {

constexpr const char* kNotSaved =
    "No se guardaron los cambios del tipo de instalación.\r\n"
    "Modificar el registro de Windows puede requerir derechos de administrador: ejecute el programa como "
    "administrador e inténtelo de nuevo.";

// What a moved installation takes along, relative to the program folder. The suite's own
// tools are named as the suite builds them.
std::vector<std::string> FilesMoved() {
  return {kMainProgramFile,     kCatalogueFile,       ManualName() + ".pdf",
          kShareCheckProgram,   "Lib\\Tsl110_TI.exe", "Lib\\Tsl110_Verif.exe"};
}

// Copies the listed files that the new folder lacks and the old one holds; a file already at
// the new place is kept. Both places are always tested, and a file found at either is left
// with normal attributes.
void CopyMovedFiles(const std::string& from, const std::string& to) {
  CreateFolderPath(to);
  CreateFolderPath(to + "Lib\\");
  CreateFolderPath(to + "Resp\\");
  for (const std::string& file : FilesMoved()) {
    const bool there = FileExists(to + file, kAttrNormal, true);
    const bool here = FileExists(from + file, kAttrNormal, true);
    if (there || !here) continue;
    AppError ignored;
    CopyFileChecked(from + file, to + file, ignored);
  }
}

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
