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
// catalogue table (whose cursor the caller has put on the first row). Any failure, the open
// included, throws AppError with `failureText` naming the step under way ("Error al abrir el
// archivo : ", "Error al cargar los datos del archivo : ", "Error al leer los datos del
// archivo : " + path); a row added by then keeps the texts read before.
void ReadCompanyFile(const std::string& path, const LoaderFolders& folders, db::Recordset& catalogue,
                     const std::string& installationCode, CompanyIdentifiers& identifiers, ui::GridModel& grid,
                     std::string& failureText);
