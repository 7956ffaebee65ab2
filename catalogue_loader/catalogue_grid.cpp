/*
 * Lays out the company grid from one table of columns and keeps two views of a row's import
 * decision in step: a text in a hidden cell and the marks the user sees. SetUpGrid writes each
 * column's key into the hidden key row, and ColumnWithKey finds columns through that row, so key
 * lookups need the layout first. RefreshImportMarks reads the hidden text and derives picture,
 * colours and wording from it, so a changed state shows only after a refresh. An AppError raised
 * during layout or drawing is reported here and goes no further.
 */
#include "catalogue_loader/catalogue_grid.h"

#include <windows.h>

#include <iterator>
#include <optional>

#include "base/app_error.h"
#include "base/text.h"
#include "common/run_outcome.h"
#include "ui/message_box.h"
#include "ui/pending_events.h"

namespace {

using ui::Alignment;
namespace key = column_key;

// A column as laid out: its key (key row), group heading (row 0), column heading (row 1),
// width in twips, the alignment of its cells, and how it takes the window's width.
struct GridColumn {
  const char* key;
  const char *group, *heading;
  int width;
  Alignment alignment;
  ColumnRoom room;
};

// A hidden column shows its key as its headings.
constexpr GridColumn Hidden(const char* columnKey) {
  // Width 0 is not enough: fitsContents is true by default and would mark the column as one to
  // widen to its texts.
  return {columnKey, columnKey, columnKey, 0, Alignment::Left, {.fitsContents = false}};
}
constexpr GridColumn kDivider = {key::kDivider, ".", ".", 120, Alignment::Centre, {.fitsContents = false}};
// Must equal the number of Hidden entries that open kColumns; SetUpGrid makes that many columns
// fixed.
constexpr int kHiddenColumns = 3;
// Texts of any length: cut first when the window is short of room.
constexpr ColumnRoom kLongText = {.yields = true};
// The name and the location grow into the window's room too.
constexpr ColumnRoom kGrowing = {.grows = true, .yields = true};

// The order is relied on elsewhere: the import state must stay at place 1 (kImportStateColumn),
// and the import text must directly follow the check column.
const GridColumn kColumns[] = {
    Hidden(key::kCatalogueId),
    Hidden(key::kImportState),
    Hidden(key::kIdentifier),
    {key::kName, "Empresa", "Nombre", 3000, Alignment::Left, kGrowing},
    {key::kFolder, "Empresa", "Ubicación", 2000, Alignment::Left, kGrowing},
    {key::kFileName, "Empresa", "Archivo", 1300, Alignment::Left, kLongText},
    kDivider,
    {key::kCatalogueState, "Catálogo", "Estado", 1000, Alignment::Left, {}},
    {key::kImportCheck, "Catálogo", "Importar", 500, Alignment::Left, {}},
    {key::kImportText, "Catálogo", "Importar", 1200, Alignment::Left, {}},
    kDivider,
    {key::kFiscalYear, "Facturas", "Ejercicio", 900, Alignment::Centre, {}},
    {key::kLatestInvoice, "Facturas", "Más Reciente", 3000, Alignment::Left, kLongText},
};

// How the state cell writes each import state: the one place of these texts.
struct StateText {
  ImportState state;
  const char* text;
};
// Reading and writing both go through this table, so a new state needs an entry here or
// SetImportState leaves the cell as it was.
const StateText kStateTexts[] = {
    {ImportState::InCatalogue, "0"},
    {ImportState::ToImport, "1"},
    {ImportState::NotToImport, "2"},
};

void ReportError(const std::string& text, const AppError& error) {
  ShowFailure(text, error, kWindowCaption);
}

// Needs the grid's rows, columns and fixed columns set beforehand, since it writes to all three
// heading rows and asks which columns are fixed.
void LayOutColumn(ui::GridModel& grid, int column, const GridColumn& design) {
  grid.SetText(kKeyRow, column, design.key);
  grid.SetText(0, column, design.group);
  grid.SetText(1, column, design.heading);
  grid.SetColumnWidth(column, design.width);
  grid.SetColumnAlignment(column, design.alignment);
  const bool divider = IsDivider(design.key);
  if (divider) grid.SetMergesColumn(column, true);
  grid.SetColumnSkipped(column, divider);  // a gap: the current cell never stands in it
  if (column < grid.FixedColumns()) return;
  for (int row : {0, 1}) {
    ui::GridCell& cell = grid.Cell(row, column);
    cell.alignment = Alignment::Centre;
    cell.bold = !divider;
    // Text and background share one colour, so the divider's dot cannot be seen.
    if (divider) cell.foreColour = cell.backColour = grid.colours.emptyArea;
  }
}

}  // namespace

int ColumnWithKey(const ui::GridModel& grid, const std::string& key) {
  if (grid.RowCount() <= kKeyRow) return -1;
  // The first match wins: the divider key stands at columns 6 and 10, and a search for it gives 6.
  for (int column = 0; column < grid.ColumnCount(); ++column)
    if (EqualsIgnoringCase(grid.Text(kKeyRow, column), key)) return column;
  return -1;
}

bool IsDivider(const std::string& columnKey) { return EqualsIgnoringCase(columnKey, key::kDivider); }

DesignedColumn DesignOfColumn(int column) {
  if (column < 0 || column >= static_cast<int>(std::size(kColumns))) return {};
  return {kColumns[column].width, kColumns[column].room};
}

Outcome SetUpGrid(ui::GridModel& grid) {
  try {
    // Lowering the fixed count to 0 first keeps it from exceeding the row count at any step, also
    // when the grid is set up again. Ending with as many rows as headings drops the data rows.
    grid.SetFixedRows(0);
    grid.SetRowCount(kHeadingRows);
    grid.SetFixedRows(kHeadingRows);
    grid.userResizesColumns = true;

    grid.SetFixedColumns(0);
    grid.SetColumnCount(static_cast<int>(std::size(kColumns)));
    grid.SetFixedColumns(kHiddenColumns);

    grid.merging = ui::MergeMode::Free;
    grid.fontName = "Arial";
    grid.fontBold = false;

    for (int column = 0; column < grid.ColumnCount(); ++column) {
      LayOutColumn(grid, column, kColumns[column]);
      // Window events may be handled between columns, while the grid is only partly laid out.
      ui::ProcessPendingEvents();
    }

    // Equal neighbours are meant to read as one heading: "Empresa" spans columns 3 to 5, and
    // "Importar" columns 8 and 9.
    grid.SetMergesRow(0, true);
    grid.SetMergesRow(1, true);
    grid.SetRowHeight(kKeyRow, 0);
    return Outcome::Done;
  } catch (const AppError& error) {
    ReportError("Error al configurar la pantalla de las prestaciones del empleado", error);
    return Outcome::Failed;
  }
}

std::optional<ImportState> ImportStateOf(const ui::GridModel& grid, int row) {
  const std::string& text = grid.Text(row, kImportStateColumn);
  if (text.empty()) return ImportState::ToImport;
  // The comparison is exact, so "1" reads as ToImport but "01" as no state.
  for (const StateText& state : kStateTexts)
    if (text == state.text) return state.state;
  return std::nullopt;
}

void SetImportState(ui::GridModel& grid, int row, ImportState state) {
  for (const StateText& text : kStateTexts)
    if (text.state == state) grid.SetText(row, kImportStateColumn, text.text);
}

void RefreshImportMarks(ui::GridModel& grid, bool allRows) {
  // What each import state shows: the check cell's background and picture, the import text
  // and its colour. A background of none is the grid's own.
  struct ImportMark {
    ImportState state;
    std::optional<ui::Colour> back;
    std::string picture, text;
    ui::Colour textColour;
  };
  static const ImportMark kMarks[] = {
      {ImportState::ToImport, kImportColour, "Chk_Ok", "Importar Empresa", kImportColour},
      {ImportState::NotToImport, kRefusalColour, "Chk_No", "No Importar", kRefusalColour},
      {ImportState::InCatalogue, std::nullopt, "", "-", kImportColour},
  };
  const int currentRow = grid.CurrentRow(), currentColumn = grid.CurrentColumn();
  try {
    const int check = ColumnWithKey(grid, key::kImportCheck);
    // With three heading rows and ten rows in all, this covers rows 3 to 9; with no data rows the
    // range is 3 to 2 and the loop does not run.
    const int first = allRows ? grid.FixedRows() : currentRow;
    const int last = allRows ? grid.RowCount() - 1 : currentRow;
    for (int row = first; row <= last; ++row) {
      grid.SetCurrentRow(row);
      grid.SetCurrentColumn(check);
      const std::optional<ImportState> state = ImportStateOf(grid, row);
      if (!state) continue;
      SetImportState(grid, row, *state);  // an empty cell says what it reads as
      for (const ImportMark& mark : kMarks) {
        if (*state != mark.state) continue;
        ui::GridCell& box = grid.Cell(row, check);
        // Every attribute is set for each state, so nothing of an earlier mark remains when a row
        // changes state.
        box.backColour = mark.back.value_or(grid.colours.back);
        box.picture = mark.picture;
        ui::GridCell& label = grid.Cell(row, check + 1);
        label.text = mark.text;
        label.foreColour = mark.textColour;
      }
    }
  } catch (const AppError& error) {
    ReportError("Error al verificar el tipo de importación", error);
  }
  // Drawing moved the current cell; it is put back after the catch so that an error restores it
  // too.
  if (currentColumn >= grid.FixedColumns()) grid.SetCurrentColumn(currentColumn);
  grid.SetCurrentRow(currentRow);
}
