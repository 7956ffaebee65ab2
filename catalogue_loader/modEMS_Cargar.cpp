#include "catalogue_loader/modEMS_Cargar.h"

#include <string>

#include "base/app_error.h"
#include "catalogue_loader/frmEMS_Cargar.h"
#include "catalogue_loader/loader_folders.h"
#include "common/modVLM_Comun.h"
#include "ui/message_box.h"

namespace {

const char* const kTitle = "Selección de Empresas";

}  // namespace

int RunLoaderProgram() {
  const int exitCode = RunProgram([] {
    StartCatalogueLoader();
    RunCatalogueWindow();
  });
  // However the program ended, nothing of it stays open.
  CloseCatalogueDatabase();
  return exitCode;
}

void StartCatalogueLoader() {
  std::string context = std::string("Error al cargar los datos iniciales del ") + kProductName;
  try {
    LoaderFolders folders;
    folders.program = ReadProgramFolder();
    if (!FileExists(folders.program + kMainProgramFile, kAttrNormal, false)) {
      ui::ShowMessage("No se puede localizar el archivo del programa", kTitle, MB_ICONERROR | MB_OK);
      return;
    }

    context = "Error al cargar los datos de las empresas.";
    if (!OpenCatalogueDatabase(folders.program, CatalogueVersionCheck::None)) return;
    db::Connection* catalogue = CatalogueConnection();
    if (!catalogue) throw RuntimeError(RuntimeErrorKind::ObjectNotSet);
    folders.scan = folders.ProgramCompanyFolder();
    ShowCatalogueWindow(*catalogue, folders);
  } catch (const AppError& error) {
    ui::ShowMessage(context + kLineBreak + error.Format(), kTitle, MB_ICONERROR | MB_OK);
    CloseCatalogueDatabase();
  }
}
