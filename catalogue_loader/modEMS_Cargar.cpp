/*
 * Turns the command line into one of two runs: the window on the program's company folder, or an
 * unattended load of the folder /cargar names. Both go through Start, which checks for the main
 * program and opens the catalogue before anything uses the connection. RunLoaderProgram closes
 * that connection last, whichever way the run went.
 */
#include "catalogue_loader/modEMS_Cargar.h"

#include <string>

#include "base/app_error.h"
#include "catalogue_loader/frmEMS_Cargar.h"
#include "catalogue_loader/loader_folders.h"
#include "catalogue_loader/unattended_load.h"
#include "common/file_operations.h"
#include "common/modVLM_Comun.h"
#include "common/program_command_line.h"
#include "common/run_outcome.h"
#include "common/unattended_run.h"
#include "ui/message_box.h"

namespace {

const char* const kTitle = "Selección de Empresas";
const char* const kLoadArgument = "cargar";

const ProgramCommandLine kCommandLine = {
    "Tsl110_EMS",
    {{kLoadArgument, true}},
    "Tsl110_EMS.exe [/cargar:CARPETA /silencioso] [/bitacora:ARCHIVO]\r\n\r\n"
    "/cargar:CARPETA  busca las empresas y respaldos de la carpeta y carga al catálogo todas las que no "
    "están en él, como \"Guardar\" con todas marcadas, sin mostrar ninguna ventana. Un archivo que no "
    "se puede abrir se omite.\r\n"
    "/silencioso  necesario con /cargar.",
};

// The folder /cargar names, as the scan folder; empty after rejecting it.
std::string FolderToLoad(const ProgramArguments& arguments) {
  // Kept as typed for the message; the check and the result use the converted path.
  const std::string given = arguments.Value(kLoadArgument);
  const std::string folder = AsFolder(ArgumentPath(given));
  if (!FolderExists(folder)) {
    RejectArgument("La carpeta de /" + std::string(kLoadArgument) + " no existe o no es una carpeta: " + given);
    return {};
  }
  return folder;
}

// The start routine; with a folder to load, that folder is loaded instead of opening the window.
void Start(const std::string& folderToLoad) {
  // Names the step under way, so that the catch below reports a failure under the right text.
  std::string context = std::string("Error al cargar los datos iniciales del ") + kProductName;
  try {
    LoaderFolders folders;
    folders.program = ReadProgramFolder();
    if (!FileExists(folders.program + kMainProgramFile, kAttrNormal, false)) {
      ShowRefusal("No se puede localizar el archivo del programa", kTitle);
      return;
    }

    context = "Error al cargar los datos de las empresas.";
    if (!OpenCatalogueDatabase(folders.program, CatalogueVersionCheck::None)) return;
    db::Connection* catalogue = CatalogueConnection();
    if (!catalogue) throw RuntimeError(RuntimeErrorKind::ObjectNotSet);
    if (!folderToLoad.empty()) {
      folders.scan = folderToLoad;
      LoadFolderUnattended(*catalogue, folders);
      CloseCatalogueDatabase();
      return;
    }
    folders.scan = folders.ProgramCompanyFolder();
    ShowCatalogueWindow(*catalogue, folders);
  } catch (const AppError& error) {
    ShowFailure(context, error, kTitle);
    // Can be a repeated close: a window whose loading failed has already closed the catalogue in
    // its WM_DESTROY.
    CloseCatalogueDatabase();
  }
}

}  // namespace

int RunLoaderProgram(const std::vector<std::string>& words) {
  const int exitCode = RunWithCommandLine(kCommandLine, words, [](const ProgramArguments& arguments) {
    if (!RunsUnattended()) {
      StartCatalogueLoader();
      // Start returns as soon as the window is shown; this call keeps it running, and returns at
      // once when the start opened none.
      RunCatalogueWindow();
      return;
    }
    // Without a window only /cargar says what to do.
    if (!arguments.Has(kLoadArgument)) {
      RejectArgument("Sin ventana el programa necesita /" + std::string(kLoadArgument) + ":CARPETA.");
      return;
    }
    const std::string folder = FolderToLoad(arguments);
    // A rejected folder must not reach Start, where an empty one selects the window.
    if (!folder.empty()) Start(folder);
  });
  // However the program ended, nothing of it stays open.
  CloseCatalogueDatabase();
  return exitCode;
}

void StartCatalogueLoader() { Start({}); }
