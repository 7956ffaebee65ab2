#include "catalogue_loader/unattended_load.h"

#include "base/clock.h"
#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/catalogue_writer.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_scan.h"
#include "common/change_record.h"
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
  // An abandoned scan has reported why; the rows it read are not all the folder holds.
  if (ScanCompanyFolder(catalogue, folders, grid, identifiers) == ScanOutcome::Abandoned) return;
  if (!AnyMarked(grid)) {
    // The window's save would call this a failure; unattended it is nothing to do.
    if (grid.RowCount() > grid.FixedRows()) RecordMessage("Todas las empresas de la carpeta ya están en el catálogo.");
    return;
  }
  SaveCatalogue(catalogue, folders, grid);
}
