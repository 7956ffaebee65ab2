// ScanCompanyFolder: the grid's rows from the company data files of the scan folder.
#include <vector>

#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/modEMS_Cargar.h"
#include "common/modVLM_Comun.h"
#include "db/companion_files.h"
#include "ui/message_box.h"

namespace {

const char* const kTitle = "Cargar empresas";
// Regular company files first, then backups.
const char* const kFilePatterns[] = {"Tsle*.md*", "TslrE*.md*"};

// The main program's own database beside the catalogue: the model every new company is made
// from. It matches the pattern of company files, but reading it as one would stamp it with an
// identifier that every company made from it would then share.
bool IsModelCompany(const std::string& folder, const std::string& name) {
  return EqualsIgnoringCase(name, kSecondDatabaseFile) && IsSameFile(folder + name, ProgramFolder() + name);
}

std::vector<std::string> CompanyFilesOf(const std::string& folder) {
  std::vector<std::string> paths;
  for (const char* pattern : kFilePatterns)
    for (const std::string& name : DirectoryEntries(folder + pattern, kAttrNormal))
      if (!db::IsEngineCompanionFile(name) && !IsModelCompany(folder, name)) paths.push_back(folder + name);
  return paths;
}

// Yes: skip the file and go on.
bool SkipFileThatDidNotOpen(const std::string& failureText, const AppError& error) {
  return ui::ShowMessage(failureText + kLineBreak + error.Format() + kLineBreak +
                             "¿ Deseas ignorar la empresa actual y continuar con los demás archivos localizados ?",
                         kTitle, MB_ICONERROR | MB_YESNO) == IDYES;
}

}  // namespace

bool ScanCompanyFolder(ui::GridModel& grid, CompanyIdentifiers& identifiers) {
  std::string failureText = "Error al abrir la base de datos de la seleccion de empresas";
  db::Recordset catalogue;
  try {
    catalogue.Open("Empresas", OpenCatalogue(), db::CursorType::Keyset, db::LockType::Pessimistic,
                   db::CommandType::Table);
    grid.SetRowCount(grid.FixedRows());
    const std::string installationCode = InstallationCode();
    const bool catalogueHasRows = !catalogue.IsEOF();

    const std::vector<std::string> paths = CompanyFilesOf(ScanFolder());
    if (paths.empty()) {
      ui::ShowMessage(std::string("No se pueden localizar empresas ni respaldos del programa ") + kProductName +
                          " en la carpeta seleccionada",
                      kTitle, MB_ICONERROR | MB_OK);
      return false;
    }

    for (const std::string& path : paths) {
      if (catalogueHasRows) catalogue.MoveFirst();
      failureText = "Error al abrir el archivo : " + path;
      AppError openError;
      if (!ReadCompanyFile(path, catalogue, installationCode, identifiers, grid, failureText, openError) &&
          !SkipFileThatDidNotOpen(failureText, openError))
        return true;
    }
    return false;
  } catch (const AppError& error) {
    ui::ShowError(failureText, error, kTitle);
    return true;
  }
}
