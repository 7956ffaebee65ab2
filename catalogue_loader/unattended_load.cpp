#include "catalogue_loader/unattended_load.h"

#include "base/clock.h"
#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/catalogue_writer.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_scan.h"
#include "common/change_record.h"
#include "common/run_outcome.h"
#include "ui/grid_model.h"

namespace {

// The scan marks every company the catalogue lacks for import.
bool AnyMarked(const ui::GridModel& grid) {
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
    if (grid.Text(row, kImportStateColumn) == "1") return true;
  return false;
}

}  // namespace

void LoadFolderUnattended(db::Connection& catalogue, const LoaderFolders& folders) {
  ui::GridModel grid;
  if (SetUpGrid(grid) == Outcome::Failed) return;
  CompanyIdentifiers identifiers{Now};
  std::vector<std::string> skipped;
  // An abandoned scan has reported why; the rows it read are not all the folder holds.
  if (ScanCompanyFolder(catalogue, folders, grid, identifiers, &skipped) == ScanOutcome::Abandoned) return;
  if (grid.RowCount() == grid.FixedRows() && skipped.empty()) {
    // The scan has said so: the folder holds no company to load, which the command line asked for.
    NoteOutcome(RunOutcome::StepFailed);
    return;
  }
  if (!AnyMarked(grid)) {
    // The window's save would call this a failure; unattended it is nothing to do, unless a file
    // could not be read (the scan has named it): then not every company is in the catalogue.
    if (skipped.empty()) RecordMessage("Todas las empresas de la carpeta ya están en el catálogo.");
    return;
  }
  SaveCatalogue(catalogue, folders, grid);
}
