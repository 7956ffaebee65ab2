// SaveCatalogue and ClearCatalogue: the loader's changes to the catalogue table Empresas.
#pragma once

#include "catalogue_loader/loader_folders.h"
#include "catalogue_loader/loader_outcome.h"
#include "db/connection.h"
#include "ui/grid_model.h"

// Stores every grid row marked for import as a new catalogue row, first copying its file into
// the program company folder under its stored name when needed. Reports the count. Failed when
// an error ended the save (reported; rows stored before it stay).
Outcome SaveCatalogue(db::Connection& catalogue, const LoaderFolders& folders, const ui::GridModel& grid);

// Deletes every row of the catalogue. Failed when that failed (reported).
Outcome ClearCatalogue(db::Connection& catalogue);
