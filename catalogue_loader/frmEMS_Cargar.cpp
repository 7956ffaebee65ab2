// The window's load and unload without the window itself: the grid is laid out, scanned and
// marked as the window's load does, and the catalogue closed as its unload does. The window,
// its toolbar and its events take this file's place.
#include "catalogue_loader/frmEMS_Cargar.h"

#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/modEMS_Cargar.h"
#include "common/catalogue_connection.h"

void ShowCatalogueWindow() {
  ui::GridModel grid;
  const bool failed = SetUpGrid(grid) || ScanCompanyFolder(grid);
  if (!failed) RefreshImportMarks(grid, true);
  CloseCatalogueDatabase();
  if (failed) throw AppError{364, "Object was unloaded"};
}

void RunCatalogueWindow() {}
