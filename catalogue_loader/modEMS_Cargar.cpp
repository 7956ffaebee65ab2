#include "catalogue_loader/modEMS_Cargar.h"

#include "catalogue_loader/frmEMS_Cargar.h"
#include "common/modVLM_Comun.h"
#include "ui/message_box.h"

namespace {

struct LoaderState {
  std::string programFolder;
  std::string scanFolder;
};

LoaderState& State() {
  static LoaderState state;
  return state;
}

const char* const kTitle = "Selección de Empresas";

}  // namespace

const std::string& ProgramFolder() { return State().programFolder; }
void SetProgramFolder(const std::string& folder) { State().programFolder = folder; }
const std::string& ScanFolder() { return State().scanFolder; }
void SetScanFolder(const std::string& folder) { State().scanFolder = folder; }
std::string ProgramCompanyFolder() { return ProgramFolder() + kCompanyFolder; }

db::Connection& OpenCatalogue() {
  db::Connection* connection = CatalogueConnection();
  if (!connection) throw RuntimeError(RuntimeErrorKind::ObjectNotSet);
  return *connection;
}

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
    const std::string location = ReadProgramFolder();
    if (!FileExists(location + kMainProgramFile, kAttrNormal, false)) {
      ui::ShowMessage("No se puede localizar el archivo del programa", kTitle, MB_ICONERROR | MB_OK);
      return;
    }
    SetProgramFolder(location);

    context = "Error al cargar los datos de las empresas.";
    if (!OpenCatalogueDatabase(ProgramFolder(), CatalogueVersionCheck::None)) return;
    SetScanFolder(ProgramCompanyFolder());
    ShowCatalogueWindow();
  } catch (const AppError& error) {
    ui::ShowError(context, error, kTitle);
    CloseCatalogueDatabase();
  }
}
