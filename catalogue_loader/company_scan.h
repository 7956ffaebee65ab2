// ScanCompanyFolder: the company rows of the company data files of the scan folder.
#pragma once

#include <string>
#include <vector>

#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_row.h"
#include "catalogue_loader/loader_folders.h"
#include "db/connection.h"

enum class ScanOutcome {
  Completed,   // it ran to the end, also when no file was found
  Abandoned,   // the user stopped it at a file that could not be read, or an error ended it (reported)
  NotStarted,  // the catalogue table could not be opened (reported): the rows are as they were
};

// Lists the regular company files, then the backups, of the scan folder and reads each into a
// company row, looking each up in the catalogue; files without an identifier get one from
// `identifiers`. Once the catalogue table is open, `rows` holds the folder's companies only, in
// that order. A file that cannot be opened or read is asked about: skipped (no row) or the scan
// abandoned. The rows read before an abandon stay. A skipped file is a failed step
// (common/run_outcome.h): its company is not loaded; it is named in `skipped` when given.
ScanOutcome ScanCompanyFolder(db::Connection& catalogue, const LoaderFolders& folders, std::vector<CompanyRow>& rows,
                              CompanyIdentifiers& identifiers, std::vector<std::string>* skipped = nullptr);
