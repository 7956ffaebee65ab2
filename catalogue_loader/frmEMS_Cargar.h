// frmEMS_Cargar, the loader's only window: the grid grdEMS of the scan folder's companies and
// the toolbar tbarEMS.
#pragma once

// Creates and shows the window, not modal, without an owner. Loading it lays out the grid and
// scans the scan folder; when that fails the window unloads itself (closing the catalogue
// connection) and the showing fails with AppError 364.
void ShowCatalogueWindow();

// Runs the window until it closes; returns at once when no window is open.
void RunCatalogueWindow();
