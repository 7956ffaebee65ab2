// frmEMS_Cargar, the loader's only window: the grid grdEMS of the scan folder's companies and
// the toolbar tbarEMS of its commands.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "base/clock.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_scan.h"
#include "catalogue_loader/loader_folders.h"
#include "catalogue_loader/loader_outcome.h"
#include "db/connection.h"
#include "ui/form.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/image_list.h"
#include "ui/toolbar.h"

// Control ids of the window.
inline constexpr int kToolbarId = 100;
inline constexpr int kGridId = 101;

class frmEMS_Cargar : public ui::Form {
 public:
  // Creates the window, hidden, on the open catalogue and the folders, and loads it: subCtrIni
  // lays out the grid and scans the scan folder. When that fails the window unloads itself and
  // the constructor throws AppError 364. Its unload closes the catalogue connection.
  frmEMS_Cargar(db::Connection& catalogue, LoaderFolders folders);
  ~frmEMS_Cargar() override;

  // Lays the grid out, scans the scan folder and draws the marks; Failed when the grid could
  // not be laid out or the scan was abandoned.
  Outcome subCtrIni();
  // Moves the highlight to the current cell (no other cell keeps one) and sets the toolbar's
  // states.
  void HighlightCurrentCell();
  // Makes the row current and scrolls it into view.
  void GoToRow(int row);

  // The toolbar's events: a button click, an entry of the Eliminar menu.
  void tbarEMS_ButtonClick(const std::string& key);
  void tbarEMS_ButtonMenuClick(const std::string& key);

  ui::GridModel& grid() { return grid_; }
  ui::GridView& grdEMS() { return *grdEMS_; }
  ui::Toolbar& tbarEMS() { return *tbarEMS_; }
  // The program folder, and the scan folder as "Explorar" last chose it.
  const LoaderFolders& folders() const { return folders_; }
  // While the window works on the grid (one of its commands runs), the grid takes no clicks or
  // keys and the toolbar no commands; a close waits for the command's end.
  bool busy() const { return CommandRunning(); }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Form_Resize();
  void grdEMS_EnterCell();
  void grdEMS_Click();
  // Scans the scan folder into the laid-out grid and draws its marks. Either way the highlight
  // and the toolbar then follow the new rows.
  ScanOutcome ScanFolderIntoGrid();
  // The first data row and its first column the user can make current.
  void GoToFirstCell();
  // What each column's texts need (twips), measured once per scan rather than at every resize.
  void MeasureColumns();
  // The columns' widths for the grid's width: the designed ones as the least, every text whole
  // while the window allows, the room left to the name and the location; when it is short,
  // the long texts are cut first. A width the user set stays.
  void FitColumns();
  void ReportError(const std::string& text, const AppError& error);
  // A Yes/No question of the window whose Yes destroys data: No is preselected.
  bool Confirmed(const std::string& question);
  void DeleteSelectedCompanyFile();
  void RemoveSelectedCompany();

  db::Connection& catalogue_;
  LoaderFolders folders_;
  ui::GridModel grid_;
  // Identifiers given to files by every scan of this window, so that they differ across rescans.
  CompanyIdentifiers identifiers_{Now};
  ui::GdiObject font_;
  ui::ImageList imlChk_;
  std::unique_ptr<ui::Toolbar> tbarEMS_;
  std::unique_ptr<ui::GridView> grdEMS_;
  std::map<int, int> userWidths_;  // twips, by column: what the user made them
  std::vector<int> contentWidths_;  // twips, by column, as MeasureColumns found them
};

// Creates and shows the window, maximised, not modal, without an owner. Loading it lays out
// the grid and scans the scan folder; when that fails the window unloads itself (closing the
// catalogue connection) and the showing fails with AppError 364.
void ShowCatalogueWindow(db::Connection& catalogue, const LoaderFolders& folders);

// Runs the window until it closes; returns at once when no window is open.
void RunCatalogueWindow();

// The window ShowCatalogueWindow opened, until RunCatalogueWindow returns; null for none.
frmEMS_Cargar* CatalogueWindow();
