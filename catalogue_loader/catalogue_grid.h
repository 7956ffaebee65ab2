// The layout of grdEMS, the grid of frmEMS_Cargar: three fixed heading rows (the third, the
// key row, hidden), thirteen keyed columns of which the first three are hidden, the import
// states as its hidden column holds them, and the import marks of the check column.
#pragma once

#include <optional>
#include <string>

#include "catalogue_loader/company_row.h"
#include "catalogue_loader/loader_outcome.h"
#include "ui/grid_model.h"

// The keys of the columns, as the hidden key row holds them.
namespace column_key {
inline constexpr const char* kCatalogueId = "EMS_CAT";        // IdEmp of the catalogue row, "0" for none
inline constexpr const char* kImportState = "EMS_IMP_CAT0";   // see ImportStateOf
inline constexpr const char* kIdentifier = "EMS_GUID";
inline constexpr const char* kName = "EMS_NOM";
inline constexpr const char* kFolder = "EMS_UBIC";
inline constexpr const char* kFileName = "EMS_ARCH";
inline constexpr const char* kDivider = "Separa";
inline constexpr const char* kCatalogueState = "EMS_INC_CAT";
inline constexpr const char* kImportCheck = "EMS_IMP_CAT1";   // the check box the user clicks
inline constexpr const char* kImportText = "EMS_IMP_CAT2";
inline constexpr const char* kFiscalYear = "EMS_DEC_EJER";
inline constexpr const char* kLatestInvoice = "EMS_DEC_ULTIMA";
}  // namespace column_key

inline constexpr int kHeadingRows = 3;
inline constexpr int kKeyRow = 2;
// The import state of a row sits in the second column (EMS_IMP_CAT0).
inline constexpr int kImportStateColumn = 1;

// The window's caption, the title of its error messages.
inline constexpr const char* kWindowCaption = "Selección de Empresa";

inline constexpr ui::Colour kHighlightColour = ui::Rgb(255, 255, 192);
inline constexpr ui::Colour kImportColour = ui::Rgb(0, 0, 128);
inline constexpr ui::Colour kRefusalColour = ui::Rgb(255, 0, 0);

// The column whose key (in the key row) is `key`, letter case ignored; -1 when there is none.
int ColumnWithKey(const ui::GridModel& grid, const std::string& key);

// Whether a column key is that of a divider column.
bool IsDivider(const std::string& key);

// How a column takes the window's width: the designed width is the least it gets while the
// window allows.
struct ColumnRoom {
  bool fitsContents = true;  // widened to show its texts whole (not a hidden column, nor a divider)
  bool grows = false;        // takes a share of the room left over (the name and the location)
  bool yields = false;       // cut first when the window is short (texts of any length)
};
struct DesignedColumn {
  int width = 0;  // twips
  ColumnRoom room;
};
// The design of the column at that place of the laid-out grid; none beyond its columns.
DesignedColumn DesignOfColumn(int column);

// Lays the grid out with no data rows. On failure the error has been reported.
Outcome SetUpGrid(ui::GridModel& grid);

// The import state of a row as its state cell holds it; an empty cell reads as ToImport, a text
// that is no state as none.
std::optional<ImportState> ImportStateOf(const ui::GridModel& grid, int row);
void SetImportState(ui::GridModel& grid, int row, ImportState state);

// Draws the import marks of every data row (allRows) or of the current row: the check cell's
// colour and picture and the import text. An empty state cell gets ToImport; a row whose cell
// holds no state is left alone.
void RefreshImportMarks(ui::GridModel& grid, bool allRows);
