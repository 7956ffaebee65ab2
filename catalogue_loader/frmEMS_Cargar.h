// frmEMS_Cargar, the loader's only window: the grid grdEMS of the scan folder's companies and
// the toolbar tbarEMS of its commands.
#pragma once

#include <memory>
#include <string>

#include "base/app_error.h"
#include "base/clock.h"
#include "catalogue_loader/company_identifier.h"
#include "ui/form.h"
#include "ui/grid_model.h"
#include "ui/grid_view.h"
#include "ui/image_list.h"
#include "ui/toolbar.h"

// Control ids of the window and command ids of the toolbar's buttons and menu entries.
inline constexpr int kToolbarId = 100;
inline constexpr int kGridId = 101;
// The command id of a button or menu entry key ("Guardar", "Elim_EMA"...); 0 for none.
int CommandOfKey(const std::string& key);

class frmEMS_Cargar : public ui::Form {
 public:
  // Creates the window, hidden, and loads it: subCtrIni lays out the grid and scans the scan
  // folder. When that fails the window unloads itself and the constructor throws AppError 364.
  frmEMS_Cargar();
  ~frmEMS_Cargar() override;

  // Lays the grid out, scans the scan folder and draws the marks; true on failure.
  bool subCtrIni();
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
  // While the window works on the grid (one of its commands runs), the grid takes no clicks or
  // keys and the toolbar no commands; a close waits for the command's end.
  bool busy() const { return CommandRunning(); }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Form_Resize();
  void grdEMS_EnterCell();
  void grdEMS_Click();
  // Scans the scan folder into the laid-out grid and draws its marks; true when the scan was
  // abandoned. Either way the highlight and the toolbar then follow the new rows.
  bool ScanFolderIntoGrid();
  void ReportError(const std::string& text, const AppError& error);
  void RemoveSelectedCompany();

  ui::GridModel grid_;
  // Identifiers given to files by every scan of this window, so that they differ across rescans.
  CompanyIdentifiers identifiers_{Now};
  ui::GdiObject font_;
  ui::ImageList imlChk_;
  std::unique_ptr<ui::Toolbar> tbarEMS_;
  std::unique_ptr<ui::GridView> grdEMS_;
};

// Creates and shows the window, maximised, not modal, without an owner. Loading it lays out
// the grid and scans the scan folder; when that fails the window unloads itself (closing the
// catalogue connection) and the showing fails with AppError 364.
void ShowCatalogueWindow();

// Runs the window until it closes; returns at once when no window is open.
void RunCatalogueWindow();

// The window ShowCatalogueWindow opened, until RunCatalogueWindow returns; null for none.
frmEMS_Cargar* CatalogueWindow();
