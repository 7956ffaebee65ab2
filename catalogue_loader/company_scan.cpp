#include "catalogue_loader/company_scan.h"

#include <vector>

#include "catalogue_loader/company_file_reader.h"
#include "catalogue_loader/load_titles.h"
#include "common/modVLM_Comun.h"
#include "common/run_outcome.h"
#include "db/companion_files.h"
#include "ui/message_box.h"

namespace {

// Regular company files first, then backups.
const char* const kFilePatterns[] = {"Tsle*.md*", "TslrE*.md*"};

// The main program's own database beside the catalogue: the model every new company is made
// from. It matches the pattern of company files, but reading it as one would stamp it with an
// identifier that every company made from it would then share.
bool IsModelCompany(const LoaderFolders& folders, const std::string& name) {
  return EqualsIgnoringCase(name, kSecondDatabaseFile) && IsSameFile(folders.scan + name, folders.program + name);
}

std::vector<std::string> CompanyFilesOf(const LoaderFolders& folders) {
  std::vector<std::string> paths;
  for (const char* pattern : kFilePatterns)
    for (const std::string& name : DirectoryEntries(folders.scan + pattern, kAttrNormal))
      if (!db::IsEngineCompanionFile(name) && !IsModelCompany(folders, name)) paths.push_back(folders.scan + name);
  return paths;
}

// Yes: skip the file and go on.
bool SkipFileThatCannotBeRead(const std::string& failureText, const AppError& error) {
  return ui::ShowMessage(failureText + kLineBreak + error.Format() + kLineBreak +
                             "¿ Deseas ignorar la empresa actual y continuar con los demás archivos localizados ?",
                         kLoadTitle, MB_ICONERROR | MB_YESNO) == IDYES;
}

}  // namespace

ScanOutcome ScanCompanyFolder(db::Connection& catalogue, const LoaderFolders& folders, std::vector<CompanyRow>& rows,
                              CompanyIdentifiers& identifiers, std::vector<std::string>* skipped) {
  std::string failureText = "Error al abrir la base de datos de la seleccion de empresas";
  db::Recordset table;
  bool started = false;
  try {
    table.Open("Empresas", catalogue, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
    rows.clear();
    started = true;
    const std::string installationCode = InstallationCode();
    const bool catalogueHasRows = !table.IsEOF();

    const std::vector<std::string> paths = CompanyFilesOf(folders);
    if (paths.empty()) {
      ui::ShowMessage(std::string("No se pueden localizar empresas ni respaldos del programa ") + kProductName +
                          " en la carpeta seleccionada",
                      kLoadTitle, MB_ICONERROR | MB_OK);
      return ScanOutcome::Completed;
    }

    for (const std::string& path : paths) {
      if (catalogueHasRows) table.MoveFirst();
      // Whatever fails in one file (it does not open, a table, a field or its row is missing,
      // its identifier cannot be saved), that file alone is in question: the others may load.
      try {
        rows.push_back(ReadCompanyFile(path, folders, table, installationCode, identifiers, failureText));
      } catch (const AppError& error) {
        // A skipped file has no row, not even a partial one.
        if (!SkipFileThatCannotBeRead(failureText, error)) return ScanOutcome::Abandoned;
        // Skipped: its company is not loaded, which the run's outcome tells.
        NoteFailure("No se cargará la empresa del archivo " + path + ": no se pudo leer. " + error.Format());
        if (skipped) skipped->push_back(path);
      }
    }
    return ScanOutcome::Completed;
  } catch (const AppError& error) {
    ShowFailure(failureText, error, kLoadTitle);
    return started ? ScanOutcome::Abandoned : ScanOutcome::NotStarted;
  }
}
