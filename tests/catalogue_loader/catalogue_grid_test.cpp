// SetUpGrid, RefreshImportMarks and the company rows on the grid model.
#include "catalogue_loader/catalogue_grid.h"

#include <windows.h>

#include "catalogue_loader/company_grid_row.h"

#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/scripted_message_boxes.h"

namespace {

using Texts = std::vector<std::string>;
using ui::Alignment;
using ui::CellBlock;

// A newly set up grid has heading rows only, all of them fixed: group names in row 0, headings in
// row 1, and the column keys in kKeyRow, hidden by its height of 0. Data rows therefore start at
// row 3.
TEST(CatalogueGrid, SetUpGridLaysOutTheThirteenKeyedColumns) {
  ui::GridModel grid;
  ASSERT_EQ(SetUpGrid(grid), Outcome::Done);
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.FixedRows(), 3);
  EXPECT_EQ(grid.FixedColumns(), 3);
  EXPECT_EQ(grid.RowHeight(kKeyRow), 0);
  EXPECT_EQ(grid.merging, ui::MergeMode::Free);
  EXPECT_TRUE(grid.MergesRow(0));
  EXPECT_TRUE(grid.MergesRow(1));
  EXPECT_FALSE(grid.MergesRow(kKeyRow));
  EXPECT_EQ(grid.fontName, "Arial");
  EXPECT_FALSE(grid.fontBold);
  EXPECT_TRUE(grid.userResizesColumns);

  // The expected columns from left to right. The first three have width 0, so they carry data
  // without being seen. "Separa" occurs twice, so that key does not identify a single column.
  struct Column {
    const char* key;
    const char* group;
    const char* heading;
    int width;
    Alignment alignment;
  } columns[] = {
      {"EMS_CAT", "EMS_CAT", "EMS_CAT", 0, Alignment::Left},
      {"EMS_IMP_CAT0", "EMS_IMP_CAT0", "EMS_IMP_CAT0", 0, Alignment::Left},
      {"EMS_GUID", "EMS_GUID", "EMS_GUID", 0, Alignment::Left},
      {"EMS_NOM", "Empresa", "Nombre", 3000, Alignment::Left},
      {"EMS_UBIC", "Empresa", "Ubicación", 2000, Alignment::Left},
      {"EMS_ARCH", "Empresa", "Archivo", 1300, Alignment::Left},
      {"Separa", ".", ".", 120, Alignment::Centre},
      {"EMS_INC_CAT", "Catálogo", "Estado", 1000, Alignment::Left},
      {"EMS_IMP_CAT1", "Catálogo", "Importar", 500, Alignment::Left},
      {"EMS_IMP_CAT2", "Catálogo", "Importar", 1200, Alignment::Left},
      {"Separa", ".", ".", 120, Alignment::Centre},
      {"EMS_DEC_EJER", "Facturas", "Ejercicio", 900, Alignment::Centre},
      {"EMS_DEC_ULTIMA", "Facturas", "Más Reciente", 3000, Alignment::Left},
  };
  ASSERT_EQ(grid.ColumnCount(), 13);
  for (int c = 0; c < 13; ++c) {
    const Column& expected = columns[c];
    SCOPED_TRACE(expected.key);
    EXPECT_EQ(grid.Text(kKeyRow, c), expected.key);
    EXPECT_EQ(grid.Text(0, c), expected.group);
    EXPECT_EQ(grid.Text(1, c), expected.heading);
    EXPECT_EQ(grid.ColumnWidth(c), expected.width);
    EXPECT_EQ(grid.ColumnAlignment(c), expected.alignment);
    const bool divider = std::string(expected.key) == "Separa";
    EXPECT_EQ(grid.MergesColumn(c), divider);
    for (int row : {0, 1}) {
      const ui::GridCell& cell = grid.Cell(row, c);
      // The three fixed columns are hidden, and their headings keep the default formatting.
      if (c < 3) {
        EXPECT_EQ(cell.alignment, Alignment::FromColumn);
        EXPECT_FALSE(cell.bold);
        continue;
      }
      EXPECT_EQ(cell.alignment, Alignment::Centre);
      EXPECT_EQ(cell.bold, !divider);
      // A divider's "." is painted in the same colour as its background, which makes the text
      // invisible while the cell still holds it.
      const ui::Colour colour = divider ? grid.colours.emptyArea : ui::kDefaultColour;
      EXPECT_EQ(cell.backColour, colour);
      EXPECT_EQ(cell.foreColour, colour);
    }
  }
  // A block reads as top row, left column, bottom row, right column. Asked from column 4, in the
  // middle of the group, the grid answers row 0, columns 3 to 5. The divider block below runs the
  // other way: rows 0 to 1 of column 6.
  EXPECT_EQ(grid.MergedBlock(0, 4), (CellBlock{0, 3, 0, 5})) << "Empresa";
  EXPECT_EQ(grid.MergedBlock(0, 8), (CellBlock{0, 7, 0, 9})) << "Catálogo";
  EXPECT_EQ(grid.MergedBlock(1, 9), (CellBlock{1, 8, 1, 9})) << "Importar";
  EXPECT_EQ(grid.MergedBlock(0, 12), (CellBlock{0, 11, 0, 12})) << "Facturas";
  EXPECT_EQ(grid.MergedBlock(1, 6), (CellBlock{0, 6, 1, 6})) << "divider heading";
  // The lookup ignores case and returns the column's index, or -1 for a key that the grid does not
  // have.
  EXPECT_EQ(ColumnWithKey(grid, "ems_imp_cat1"), 8);
  EXPECT_EQ(ColumnWithKey(grid, "EMS_OTRA"), -1);
}

TEST(CatalogueGrid, SetUpGridEmptiesAGridThatHeldRows) {
  ui::GridModel grid;
  ASSERT_EQ(SetUpGrid(grid), Outcome::Done);
  grid.AddRow();
  grid.AddRow();
  // The second call must start over instead of adding to what is there: the 5 rows go back to 3,
  // and the columns stay at 13 rather than becoming 26.
  ASSERT_EQ(SetUpGrid(grid), Outcome::Done);
  EXPECT_EQ(grid.RowCount(), kHeadingRows);
  EXPECT_EQ(grid.ColumnCount(), 13);
}

// A laid-out grid with one data row per import state.
ui::GridModel GridWithStates(const Texts& states) {
  ui::GridModel grid;
  // An ASSERT macro cannot be used here, because it returns without a value and this function
  // returns the grid.
  EXPECT_EQ(SetUpGrid(grid), Outcome::Done);
  for (const std::string& state : states) {
    int row = grid.AddRow();
    grid.SetText(row, kImportStateColumn, state);
    // Column 9 is EMS_IMP_CAT2, whose text the refresh rewrites for the states it knows. This
    // filler shows whether it touched the cell.
    grid.SetText(row, 9, "texto del escaneo");
  }
  return grid;
}

// What a refresh draws for one row, gathered so that a test can compare it as a whole: background
// and picture of the check cell, text and text colour of the cell beside it.
struct Mark {
  ui::Colour back;
  std::string picture;
  std::string text;
  ui::Colour textColour;
  bool operator==(const Mark&) const = default;
};

Mark MarkOf(const ui::GridModel& grid, int row) {
  return {grid.Cell(row, 8).backColour, grid.Cell(row, 8).picture, grid.Text(row, 9), grid.Cell(row, 9).foreColour};
}

TEST(CatalogueGrid, RefreshImportMarksDrawsEachState) {
  // The states land in rows 3 to 7 in this order, so row 6 has the empty state and row 7 the
  // unknown "9".
  ui::GridModel grid = GridWithStates({"1", "2", "0", "", "9"});
  // Puts the current cell away from the columns that the refresh draws, to show at the end that a
  // refresh of all rows brings it back to row 4, column 5.
  grid.SetCurrentRow(4);
  grid.SetCurrentColumn(5);
  RefreshImportMarks(grid, true);
  const Mark marked{kImportColour, "Chk_Ok", "Importar Empresa", kImportColour};
  EXPECT_EQ(MarkOf(grid, 3), marked);
  EXPECT_EQ(MarkOf(grid, 4), (Mark{kRefusalColour, "Chk_No", "No Importar", kRefusalColour}));
  EXPECT_EQ(MarkOf(grid, 5), (Mark{grid.colours.back, "", "-", kImportColour}));
  EXPECT_EQ(MarkOf(grid, 6), marked) << "an empty state becomes 1";
  EXPECT_EQ(grid.Text(6, kImportStateColumn), "1");
  EXPECT_EQ(MarkOf(grid, 7), (Mark{ui::kDefaultColour, "", "texto del escaneo", ui::kDefaultColour}))
      << "other states are left alone";
  EXPECT_EQ(grid.CurrentRow(), 4);
  EXPECT_EQ(grid.CurrentColumn(), 5);
}

TEST(CatalogueGrid, RefreshImportMarksOfTheCurrentRowOnly) {
  ui::GridModel grid = GridWithStates({"1", "1"});
  RefreshImportMarks(grid, true);
  // Both rows change to state 2, but only row 4 is made current. Row 3 must keep the picture of
  // its former state, which proves that passing false leaves the other rows undrawn.
  grid.SetText(3, kImportStateColumn, "2");
  grid.SetText(4, kImportStateColumn, "2");
  grid.SetCurrentRow(4);
  grid.SetCurrentColumn(0);  // a fixed column is not restored
  RefreshImportMarks(grid, false);
  EXPECT_EQ(MarkOf(grid, 3).picture, "Chk_Ok");
  EXPECT_EQ(MarkOf(grid, 4).picture, "Chk_No");
  EXPECT_EQ(grid.CurrentRow(), 4);
  // Column 8 is the check column, where the current cell stays when column 0 is not put back.
  EXPECT_EQ(grid.CurrentColumn(), 8);
}

TEST(CatalogueGrid, RefreshImportMarksReportsAGridWithoutTheCheckColumn) {
  ui::GridModel grid = GridWithStates({"1"});
  // Replaces the key EMS_IMP_CAT1, so the check column can no longer be found by its key. The
  // refresh has to report this in a message box.
  grid.SetText(kKeyRow, 8, "OTRA");
  // Must exist before the refresh runs, so that the message is recorded here for the checks below.
  ScriptedMessageBoxes boxes;
  RefreshImportMarks(grid, true);
  EXPECT_EQ(boxes.Texts(), (Texts{"Error al verificar el tipo de importación\r\nError # 381; Subíndice fuera del intervalo"}));
  EXPECT_EQ(boxes.shown()[0].title, "Selección de Empresa");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
}

// The state cell's texts, both ways; what the cell holds besides them.
TEST(CatalogueGrid, EachImportStateHasItsTextInTheStateCell) {
  struct Case {
    ImportState state;
    const char* text;
  } cases[] = {{ImportState::InCatalogue, "0"}, {ImportState::ToImport, "1"}, {ImportState::NotToImport, "2"}};
  // Starts from "9", which stands for no state, so even the first SetImportState has to change the
  // cell.
  ui::GridModel grid = GridWithStates({"9"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetImportState(grid, 3, c.state);
    EXPECT_EQ(grid.Text(3, kImportStateColumn), c.text);
    EXPECT_EQ(ImportStateOf(grid, 3), c.state);
    EXPECT_EQ(ReadCompanyRow(grid, 3).importState, c.state);
  }
  grid.SetText(3, kImportStateColumn, "");
  EXPECT_EQ(ImportStateOf(grid, 3), ImportState::ToImport) << "as the marks draw it";
  grid.SetText(3, kImportStateColumn, "9");
  // The two readers differ on unknown text: ImportStateOf reports that there is no state, while
  // ReadCompanyRow falls back to NotToImport.
  EXPECT_EQ(ImportStateOf(grid, 3), std::nullopt);
  EXPECT_EQ(ReadCompanyRow(grid, 3).importState, ImportState::NotToImport) << "never imported unasked";
}

// What the scan writes into a row is what the save and the window's commands read back, each
// text in the column of its key.
TEST(CatalogueGrid, ACompanyRowGoesIntoItsColumnsAndComesBack) {
  // Every text is different, so two columns swapped in writing or reading would show up.
  const CompanyRow company{"7", ImportState::InCatalogue, "PC-20120305-140709-", "Uno, S.A.", "C:\\Empresas\\",
                           "TsleUno.md_", "En Catálogo", "-", "2011", "Factura No. B-042"};
  ui::GridModel grid;
  ASSERT_EQ(SetUpGrid(grid), Outcome::Done);
  const int row = grid.AddRow();
  WriteCompanyRow(grid, row, company);
  // The thirteen cells are the nine texts, the state "0", the two divider dots and an empty cell
  // in column 8, whose mark is drawn by RefreshImportMarks and not by WriteCompanyRow.
  const Texts expected = {"7",  "0",           "PC-20120305-140709-", "Uno, S.A.", "C:\\Empresas\\", "TsleUno.md_", ".",
                          "En Catálogo", "", "-", ".", "2011", "Factura No. B-042"};
  Texts cells;
  for (int column = 0; column < grid.ColumnCount(); ++column) cells.push_back(grid.Text(row, column));
  EXPECT_EQ(cells, expected);
  for (int divider : {6, 10}) {
    EXPECT_EQ(grid.Cell(row, divider).backColour, grid.colours.emptyArea);
    EXPECT_EQ(grid.Cell(row, divider).foreColour, grid.colours.emptyArea);
  }

  const CompanyRow read = ReadCompanyRow(grid, row);
  const Texts texts = {read.catalogueId, read.identifier,     read.name,       read.folder,     read.fileName,
                       read.catalogueState, read.importText, read.fiscalYear, read.latestInvoice};
  EXPECT_EQ(texts, (Texts{"7", "PC-20120305-140709-", "Uno, S.A.", "C:\\Empresas\\", "TsleUno.md_", "En Catálogo",
                          "-", "2011", "Factura No. B-042"}));
  EXPECT_EQ(read.importState, ImportState::InCatalogue);
  EXPECT_EQ(read.Path(), "C:\\Empresas\\TsleUno.md_");

  // A column the grid lacks leaves its text empty.
  grid.SetText(kKeyRow, 3, "OTRA");
  // Column 3 has lost its key EMS_NOM, so the name comes back empty although the cell still holds
  // it. The identifier is unaffected, as each text is found by its own key.
  EXPECT_EQ(ReadCompanyRow(grid, row).name, "");
  EXPECT_EQ(ReadCompanyRow(grid, row).identifier, "PC-20120305-140709-");
}

TEST(CatalogueGrid, CompanyRowsReplaceTheDataRowsAndComeBackInTheirOrder) {
  // Three rows are already there, so writing two companies must leave 2 data rows, not 5. TsleB is
  // written before TsleA to show that the rows are not sorted by file name.
  ui::GridModel grid = GridWithStates({"1", "1", "1"});
  std::vector<CompanyRow> companies(2);
  companies[0].fileName = "TsleB.md_";
  companies[0].importState = ImportState::NotToImport;
  companies[1].fileName = "TsleA.md_";
  companies[1].importState = ImportState::InCatalogue;
  WriteCompanyRows(grid, companies);
  ASSERT_EQ(grid.RowCount(), kHeadingRows + 2);
  EXPECT_EQ(grid.CurrentRow(), kHeadingRows + 1) << "the last row written is the current one";
  const std::vector<CompanyRow> read = ReadCompanyRows(grid);
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].fileName, companies[i].fileName);
    EXPECT_EQ(read[i].importState, companies[i].importState);
  }
  // An empty list is valid and clears the data rows, leaving the headings in place.
  WriteCompanyRows(grid, {});
  EXPECT_EQ(grid.RowCount(), kHeadingRows);
  EXPECT_TRUE(ReadCompanyRows(grid).empty());
}

}  // namespace
