// ReadCompanyFile: one company data file into one company row.
#pragma once

#include <string>

#include "base/app_error.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_row.h"
#include "catalogue_loader/loader_folders.h"
#include "db/recordset.h"

// Reads one company data file, giving the file an identifier (installation code first) when it
// has none and looking it up in the open catalogue table (whose cursor the caller has put on the
// first row). Any failure, the open included, throws AppError with `failureText` naming the step
// under way ("Error al abrir el archivo : ", "Error al cargar los datos del archivo : ", "Error
// al leer los datos del archivo : " + path); the file then gives no row.
CompanyRow ReadCompanyFile(const std::string& path, const LoaderFolders& folders, db::Recordset& catalogue,
                           const std::string& installationCode, CompanyIdentifiers& identifiers,
                           std::string& failureText);
