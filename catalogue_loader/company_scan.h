// ScanCompanyFolder: the grid's rows from the company data files of the scan folder.
#pragma once

#include <string>
#include <vector>

#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/loader_folders.h"
#include "db/connection.h"
#include "ui/grid_model.h"

enum class ScanOutcome {
  Completed,  // it ran to the end, also when no file was found
  Abandoned,  // the user stopped it at a file that could not be read, or an error ended it (reported)
};

// Lists the regular company files, then the backups, of the scan folder and reads each into a
// new data row of the laid-out grid, looking each up in the catalogue; files without an
// identifier get one from `identifiers`. A file that cannot be opened or read is asked about:
// skipped (no row) or the scan abandoned. The rows added before an abandon stay. A skipped file
// is a failed step (common/run_outcome.h): its company is not loaded; it is named in `skipped`
// when given.
ScanOutcome ScanCompanyFolder(db::Connection& catalogue, const LoaderFolders& folders, ui::GridModel& grid,
                              CompanyIdentifiers& identifiers, std::vector<std::string>* skipped = nullptr);
