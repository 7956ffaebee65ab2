// ReadCompanyFile: one company data file into one grid row.
#pragma once

#include <string>

#include "base/app_error.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/loader_folders.h"
#include "db/recordset.h"
#include "ui/grid_model.h"

// Reads one company data file into a new row at the end of the grid, giving the file an
// identifier (installation code first) when it has none and looking it up in the open
// catalogue table (whose cursor the caller has put on the first row). Returns false, with
// `openError` set and no row added, when the file cannot be opened. Any other failure throws
// AppError, `failureText` then naming the step under way; the row keeps the texts read before.
bool ReadCompanyFile(const std::string& path, const LoaderFolders& folders, db::Recordset& catalogue,
                     const std::string& installationCode, CompanyIdentifiers& identifiers, ui::GridModel& grid,
                     std::string& failureText, AppError& openError);
