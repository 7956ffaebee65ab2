/*
 * Turns companies into the data rows of a grid and back. One table pairs column keys with the text
 * fields of CompanyRow: writing goes through the grid's columns and looks each key up in it,
 * reading goes through the table and looks for each column. Both therefore follow the keys, not
 * column positions, and the keys must stand in kKeyRow before a row is written.
 */
#include "catalogue_loader/company_grid_row.h"

#include "base/text.h"
#include "catalogue_loader/catalogue_grid.h"

namespace {

namespace key = column_key;

// Which column holds which text of a company: the one pairing of both directions. The import
// state has a cell of its own (catalogue_grid.h).
struct ColumnText {
  const char* key;
  std::string CompanyRow::*text;
};

// A text field added to CompanyRow reaches the grid and comes back only when it has a pair here.
const ColumnText kColumnTexts[] = {
    {key::kCatalogueId, &CompanyRow::catalogueId},
    {key::kIdentifier, &CompanyRow::identifier},
    {key::kName, &CompanyRow::name},
    {key::kFolder, &CompanyRow::folder},
    {key::kFileName, &CompanyRow::fileName},
    {key::kCatalogueState, &CompanyRow::catalogueState},
    {key::kImportText, &CompanyRow::importText},
    {key::kFiscalYear, &CompanyRow::fiscalYear},
    {key::kLatestInvoice, &CompanyRow::latestInvoice},
};

}  // namespace

void WriteCompanyRow(ui::GridModel& grid, int row, const CompanyRow& company) {
  for (int column = 0; column < grid.ColumnCount(); ++column) {
    const std::string columnKey = grid.Text(kKeyRow, column);
    if (IsDivider(columnKey)) {
      grid.SetCurrentColumn(column);
      ui::GridCell& cell = grid.Cell(row, column);
      cell.foreColour = cell.backColour = grid.colours.emptyArea;
      grid.SetText(row, column, ".");
      continue;
    }
    // Stays empty for a column whose key has no pair, which clears any text the cell had.
    std::string text;
    for (const ColumnText& pair : kColumnTexts)
      if (EqualsIgnoringCase(columnKey, pair.key)) text = company.*pair.text;
    grid.SetText(row, column, text);
  }
  // Comes last because the loop sets a text in every column and could overwrite a state written
  // earlier.
  SetImportState(grid, row, company.importState);
}

CompanyRow ReadCompanyRow(const ui::GridModel& grid, int row) {
  CompanyRow company;
  for (const ColumnText& pair : kColumnTexts) {
    const int column = ColumnWithKey(grid, pair.key);
    if (column >= 0) company.*pair.text = grid.Text(row, column);
  }
  // A text that is no state was never marked for import.
  company.importState = ImportStateOf(grid, row).value_or(ImportState::NotToImport);
  return company;
}

void WriteCompanyRows(ui::GridModel& grid, const std::vector<CompanyRow>& companies) {
  grid.SetRowCount(grid.FixedRows());
  for (const CompanyRow& company : companies) {
    const int row = grid.AddRow();
    grid.SetCurrentRow(row);
    WriteCompanyRow(grid, row, company);
  }
}

std::vector<CompanyRow> ReadCompanyRows(const ui::GridModel& grid) {
  std::vector<CompanyRow> companies;
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) companies.push_back(ReadCompanyRow(grid, row));
  return companies;
}
