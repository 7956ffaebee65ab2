// SaveCatalogue and ClearCatalogue: the loader's changes to the catalogue table Empresas.
#pragma once

#include <vector>

#include "catalogue_loader/company_row.h"
#include "catalogue_loader/loader_folders.h"
#include "catalogue_loader/loader_outcome.h"
#include "db/connection.h"

// Stores every company marked for import (ToImport) as a new catalogue row, first copying its
// file into the program company folder under its stored name when needed. Reports the count.
// Failed when an error ended the save (reported; rows stored before it stay).
Outcome SaveCatalogue(db::Connection& catalogue, const LoaderFolders& folders,
                      const std::vector<CompanyRow>& companies);

// Deletes every row of the catalogue. Failed when that failed (reported).
Outcome ClearCatalogue(db::Connection& catalogue);
