/*
 * Clears the logged-in mark in the catalogue database once the question is answered with yes.
 * RunUserUnlockerProgram wraps StartUserUnlocker in the command-line handling, and both share the
 * one catalogue connection. The start routine must open it before the update, and closing must
 * tolerate repeats, since a normal run closes it twice.
 */
#include "user_unlocker/modUS_Desbloq.h"

#include "common/modVLM_Comun.h"
#include "common/program_command_line.h"
#include "common/unattended_run.h"
#include "ui/message_box.h"
#include "user_unlocker/logged_in_users.h"

namespace {

const char* const kTitle = "Selección de Empresas";
// With no WHERE clause this touches each row, including users who are working at that moment.
const char* const kUnlockStatement = "UPDATE Usuarios SET IsLog = False";

const ProgramCommandLine kCommandLine = {
    "Tsl110_USD",
    {},
    "Tsl110_USD.exe [/silencioso] [/bitacora:ARCHIVO]\r\n\r\n"
    "/silencioso  desbloquea a todos los usuarios sin preguntar y sin mostrar ninguna ventana.",
};

}  // namespace

int RunUserUnlockerProgram(const std::vector<std::string>& arguments) {
  const int exitCode =
      RunWithCommandLine(kCommandLine, arguments, [](const ProgramArguments&) { StartUserUnlocker(); });
  // However the program ended, the database is let go.
  CloseCatalogueDatabase();
  return exitCode;
}

void StartUserUnlocker() {
  // Declared outside the try so that the handler can name the phase that failed.
  std::string context = std::string("Error al cargar los datos iniciales del ") + kProductName;
  try {
    const std::string programFolder = ReadProgramFolder();
    if (!FileExists(programFolder + kMainProgramFile, kAttrNormal, false)) {
      ShowRefusal("No se puede localizar el archivo del programa", kTitle);
      return;
    }

    context = "Error al cargar los datos de las empresas.";
    if (!OpenCatalogueDatabase(programFolder, CatalogueVersionCheck::RequireCurrent)) return;

    // The update is reached only through IDYES, so an unattended run needs that answer from here
    // too.
    if (ui::ShowMessage("¿ Deseas desbloquear a todos los usuarios ?", kProductName, MB_ICONINFORMATION | MB_YESNO) ==
        IDYES) {
      UnlockUsers(*CatalogueConnection(), kUnlockStatement, programFolder + kCatalogueFile);
      ui::ShowMessage("Desbloqueo realizado con éxito.", kProductName, MB_ICONINFORMATION | MB_OK);
    }
    CloseCatalogueDatabase();
  } catch (const AppError& error) {
    ShowFailure(context, error, kTitle);
    CloseCatalogueDatabase();
  }
}
