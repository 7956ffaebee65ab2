#include "user_unlocker/modUS_Desbloq.h"

#include "common/modVLM_Comun.h"
#include "ui/message_box.h"

namespace {

const char* const kTitle = "Selección de Empresas";
const char* const kUnlockStatement = "UPDATE Usuarios SET IsLog = False";

}  // namespace

int RunUserUnlockerProgram() {
  const int exitCode = RunProgram(StartUserUnlocker);
  // However the program ended, the database is let go.
  CloseCatalogueDatabase();
  return exitCode;
}

void StartUserUnlocker() {
  std::string context = std::string("Error al cargar los datos iniciales del ") + kProductName;
  try {
    const std::string programFolder = ReadProgramFolder();
    if (!FileExists(programFolder + kMainProgramFile, kAttrNormal, false)) {
      ui::ShowMessage("No se puede localizar el archivo del programa", kTitle, MB_ICONERROR | MB_OK);
      return;
    }

    context = "Error al cargar los datos de las empresas.";
    if (!OpenCatalogueDatabase(programFolder, CatalogueVersionCheck::RequireCurrent)) return;

    if (ui::ShowMessage("¿ Deseas desbloquear a todos los usuarios ?", kProductName, MB_ICONINFORMATION | MB_YESNO) ==
        IDYES) {
      CatalogueConnection()->Execute(kUnlockStatement);
      ui::ShowMessage("Desbloqueo realizado con éxito.", kProductName, MB_ICONINFORMATION | MB_OK);
    }
    CloseCatalogueDatabase();
  } catch (const AppError& error) {
    ui::ShowError(context, error, kTitle);
    CloseCatalogueDatabase();
  }
}
