#include "catalogue_loader/catalogue_grid.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "base/app_error.h"
#include "base/text.h"
#include "common/lookup_pair.h"
#include "ui/message_box.h"
#include "ui/pending_events.h"

namespace {

const std::vector<std::string> kColumnKeys = {
    "EMS_CAT",     "EMS_IMP_CAT0", "EMS_GUID",     "EMS_NOM", "EMS_UBIC",     "EMS_ARCH",      "Separa",
    "EMS_INC_CAT", "EMS_IMP_CAT1", "EMS_IMP_CAT2", "Separa",  "EMS_DEC_EJER", "EMS_DEC_ULTIMA"};

// Key, value lists for LookupPair: the group heading (row 0), the column heading (row 1) and
// the width in twips of every visible column.
const std::vector<std::string> kGroupHeadings = {
    "EMS_NOM",      "Empresa",  "EMS_UBIC",     "Empresa",  "EMS_ARCH",     "Empresa",  "EMS_INC_CAT",    "Catálogo",
    "EMS_IMP_CAT1", "Catálogo", "EMS_IMP_CAT2", "Catálogo", "EMS_DEC_EJER", "Facturas", "EMS_DEC_ULTIMA", "Facturas"};
const std::vector<std::string> kColumnHeadings = {"EMS_NOM",      "Nombre",    "EMS_UBIC",       "Ubicación",
                                                  "EMS_ARCH",     "Archivo",   "EMS_INC_CAT",    "Estado",
                                                  "EMS_IMP_CAT1", "Importar",  "EMS_IMP_CAT2",   "Importar",
                                                  "EMS_DEC_EJER", "Ejercicio", "EMS_DEC_ULTIMA", "Más Reciente"};
const std::vector<std::string> kColumnWidths = {
    "EMS_NOM",      "3000", "EMS_UBIC",     "2000", "EMS_ARCH",     "1300", "EMS_INC_CAT",    "1000",
    "EMS_IMP_CAT1", "500",  "EMS_IMP_CAT2", "1200", "EMS_DEC_EJER", "900",  "EMS_DEC_ULTIMA", "3000"};

const char* const kDivider = "Separa";
constexpr int kDividerWidth = 120;

void ReportError(const std::string& text, const AppError& error) {
  ui::ShowError(text, error, kWindowCaption);
}

void LayOutColumn(ui::GridModel& grid, int column) {
  const std::string& key = grid.Text(kKeyRow, column);
  grid.SetColumnAlignment(column, ui::Alignment::Left);
  const std::string group = LookupPair(key, kGroupHeadings);
  const bool divider = EqualsIgnoringCase(key, kDivider);
  if (divider) {
    grid.SetText(0, column, ".");
    grid.SetText(1, column, ".");
    grid.SetColumnWidth(column, kDividerWidth);
    grid.SetColumnAlignment(column, ui::Alignment::Centre);
    grid.SetMergesColumn(column, true);
  } else if (group.empty()) {  // a hidden column
    grid.SetText(0, column, key);
    grid.SetText(1, column, key);
    grid.SetColumnWidth(column, 0);
  } else {
    grid.SetText(0, column, group);
    grid.SetText(1, column, LookupPair(key, kColumnHeadings));
    grid.SetColumnWidth(column, std::stoi(LookupPair(key, kColumnWidths)));
    if (EqualsIgnoringCase(key, "EMS_DEC_EJER")) grid.SetColumnAlignment(column, ui::Alignment::Centre);
  }
  if (column < grid.FixedColumns()) return;
  for (int row : {0, 1}) {
    ui::GridCell& cell = grid.Cell(row, column);
    cell.alignment = ui::Alignment::Centre;
    cell.bold = !divider;
    if (divider) cell.foreColour = cell.backColour = grid.colours.emptyArea;
  }
}

}  // namespace

int ColumnWithKey(const ui::GridModel& grid, const std::string& key) {
  if (grid.RowCount() <= kKeyRow) return -1;
  for (int column = 0; column < grid.ColumnCount(); ++column)
    if (EqualsIgnoringCase(grid.Text(kKeyRow, column), key)) return column;
  return -1;
}

bool SetUpGrid(ui::GridModel& grid) {
  try {
    grid.SetFixedRows(0);
    grid.SetRowCount(kHeadingRows);
    grid.SetFixedRows(kHeadingRows);
    grid.userResizesColumns = true;

    grid.SetFixedColumns(0);
    grid.SetColumnCount(static_cast<int>(kColumnKeys.size()));
    grid.SetFixedColumns(3);
    for (int column = 0; column < grid.ColumnCount(); ++column) grid.SetText(kKeyRow, column, kColumnKeys[column]);

    grid.merging = ui::MergeMode::Free;
    grid.fontName = "Arial";
    grid.fontBold = false;

    for (int column = 0; column < grid.ColumnCount(); ++column) {
      LayOutColumn(grid, column);
      ui::ProcessPendingEvents();
    }

    grid.SetMergesRow(0, true);
    grid.SetMergesRow(1, true);
    grid.SetRowHeight(kKeyRow, 0);
    return false;
  } catch (const AppError& error) {
    ReportError("Error al configurar la pantalla de las prestaciones del empleado", error);
    return true;
  }
}

void RefreshImportMarks(ui::GridModel& grid, bool allRows) {
  // What each import state shows: the check cell's background and picture, the import text
  // and its colour. A background of none is the grid's own.
  struct ImportMark {
    std::string state;
    std::optional<ui::Colour> back;
    std::string picture, text;
    ui::Colour textColour;
  };
  static const ImportMark kMarks[] = {
      {"1", kImportColour, "Chk_Ok", "Importar Empresa", kImportColour},
      {"2", kRefusalColour, "Chk_No", "No Importar", kRefusalColour},
      {"0", std::nullopt, "", "-", kImportColour},
  };
  const int currentRow = grid.CurrentRow(), currentColumn = grid.CurrentColumn();
  try {
    const int check = ColumnWithKey(grid, "EMS_IMP_CAT1");
    const int first = allRows ? grid.FixedRows() : currentRow;
    const int last = allRows ? grid.RowCount() - 1 : currentRow;
    for (int row = first; row <= last; ++row) {
      grid.SetCurrentRow(row);
      grid.SetCurrentColumn(check);
      std::string& state = grid.Cell(row, kImportStateColumn).text;
      if (state.empty()) state = kMarks[0].state;
      for (const ImportMark& mark : kMarks) {
        if (state != mark.state) continue;
        ui::GridCell& box = grid.Cell(row, check);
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
  if (currentColumn >= grid.FixedColumns()) grid.SetCurrentColumn(currentColumn);
  grid.SetCurrentRow(currentRow);
}
