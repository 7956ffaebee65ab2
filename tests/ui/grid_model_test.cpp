/*
 * Checks the grid's data model without a window: sorting, selection, row counts, refused
 * positions, merged blocks and the rows that fit a view. The tests build a small GridModel, change
 * it through its setters and read back texts, blocks and positions. SortBySelection takes its rows
 * and key columns from the current cell and the selection, so these are set before it, and moving
 * the current cell drops an earlier selection. Where a fixed count is raised, the row or column
 * count goes in first, because a fixed count above it is refused.
 */
#include "ui/grid_model.h"

#include <gtest/gtest.h>

#include "base/app_error.h"

namespace {

using ui::CellBlock;
using ui::GridModel;
using ui::SortOrder;

// A grid with one fixed row and the given data rows, one column per text.
GridModel GridOf(const std::vector<std::vector<std::string>>& rows) {
  // Needs at least one row, because the first one gives the column count. The fixed rows stay at
  // the one a new grid starts with, so data row r lands in grid row r + 1.
  GridModel grid;
  grid.SetFixedColumns(0);
  grid.SetColumnCount(static_cast<int>(rows.front().size()));
  grid.SetRowCount(1 + static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) grid.SetText(static_cast<int>(r) + 1, static_cast<int>(c), rows[r][c]);
  return grid;
}

std::vector<std::string> Column(const GridModel& grid, int column) {
  // Starts below the fixed rows, so a heading does not count in the order compared.
  std::vector<std::string> texts;
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) texts.push_back(grid.Text(row, column));
  return texts;
}

using Texts = std::vector<std::string>;

// As text, 100 would come before 9, and the leading space would put " 2026" before 0007; as the
// numbers 2026 and 7 they come out the other way round. Alfa and ALFA are equal without case and
// keep the order they went in.
TEST(GridModel, SortComparesNumbersAsNumbersAndTextIgnoringCase) {
  struct Case {
    const char* name;
    Texts cells;
    SortOrder order;
    Texts sorted;
  } cases[] = {
      {"numbers", {"10", "9", "100", "-2", "2.5"}, SortOrder::Ascending, {"-2", "2.5", "9", "10", "100"}},
      {"numbers descending", {"10", "9", "100"}, SortOrder::Descending, {"100", "10", "9"}},
      {"text", {"beta", "Alfa", "gamma", "ALFA"}, SortOrder::Ascending, {"Alfa", "ALFA", "beta", "gamma"}},
      {"padded years", {" 2026", "0007", "2010"}, SortOrder::Ascending, {"0007", "2010", " 2026"}},
      {"text where one is not a number",
       {"Factura No. A-012", "-", "Factura No. 1234"},
       SortOrder::Ascending,
       {"-", "Factura No. 1234", "Factura No. A-012"}},
      {"empty cells first", {"2026", "", "2010"}, SortOrder::Ascending, {"", "2010", "2026"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::string>> rows;
    for (const std::string& text : c.cells) rows.push_back({text});
    GridModel grid = GridOf(rows);
    // No current cell is set here: the sort works from the one a new grid starts with, and takes
    // in the whole column.
    grid.SortBySelection(c.order);
    EXPECT_EQ(Column(grid, 0), c.sorted);
  }
}

TEST(GridModel, SortMovesWholeRowsAndLeavesTheHeadingsAlone) {
  GridModel grid = GridOf({{"b", "2"}, {"a", "1"}, {"c", "3"}});
  grid.SetText(0, 0, "heading");
  grid.Cell(1, 1).backColour = ui::Rgb(255, 0, 0);
  grid.Cell(1, 1).picture = "Chk_No";
  grid.SetRowHeight(1, 500);
  // A single current cell in the middle of the data does not limit the sort. Row b moves from 1 to
  // 2, so the colour, picture and height given to row 1 are looked for in row 2, while row 1 now
  // holds a, with the default colour.
  grid.SetCurrentRow(2);
  grid.SetCurrentColumn(0);
  grid.SortBySelection(SortOrder::Ascending);
  EXPECT_EQ(Column(grid, 0), (Texts{"a", "b", "c"}));
  EXPECT_EQ(Column(grid, 1), (Texts{"1", "2", "3"}));
  EXPECT_EQ(grid.Text(0, 0), "heading");
  EXPECT_EQ(grid.Cell(2, 1).backColour, ui::Rgb(255, 0, 0));
  EXPECT_EQ(grid.Cell(2, 1).picture, "Chk_No");
  EXPECT_EQ(grid.RowHeight(2), 500);
  EXPECT_EQ(grid.Cell(1, 1).backColour, ui::kDefaultColour);
}

TEST(GridModel, ASelectedBlockOfRowsSortsOnlyItselfByTheSelectedColumns) {
  GridModel grid = GridOf({{"z", "1", "b"}, {"y", "2", "b"}, {"x", "2", "a"}, {"w", "1", "a"}, {"a", "0", "0"}});
  grid.SetCurrentRow(2);
  grid.SetCurrentColumn(1);
  grid.SelectTo(4, 2);  // rows y, x, w; keyed on the second then the third column
  // The keys are y (2, b), x (2, a) and w (1, a): w comes first by the second column, then the
  // third puts x before y. Rows z and a lie outside the block and stay, though a has the lowest
  // key.
  grid.SortBySelection(SortOrder::Ascending);
  EXPECT_EQ(Column(grid, 0), (Texts{"z", "w", "x", "y", "a"}));
}

TEST(GridModel, OneSelectedRowSortsEveryDataRowByTheCurrentColumn) {
  GridModel grid = GridOf({{"c", "3"}, {"a", "1"}, {"b", "2"}});
  grid.SetCurrentRow(2);
  grid.SetCurrentColumn(1);
  grid.SelectTo(2, 0);  // several columns of one row are no block of rows
  // Taken as a block of one row, the sort would leave c, a, b as they are; instead the keys 3, 2,
  // 1 order all three rows.
  grid.SortBySelection(SortOrder::Descending);
  EXPECT_EQ(Column(grid, 0), (Texts{"c", "b", "a"}));
}

TEST(GridModel, MovingTheCurrentCellMakesItTheSelection) {
  GridModel grid = GridOf({{"a", "b"}, {"c", "d"}, {"e", "f"}});
  grid.SetCurrentRow(1);
  grid.SetCurrentColumn(0);
  grid.SelectTo(3, 1);
  EXPECT_EQ(grid.Selection(), (CellBlock{1, 0, 3, 1}));
  grid.SetCurrentRow(2);
  EXPECT_EQ(grid.Selection(), (CellBlock{2, 0, 2, 0}));
}

TEST(GridModel, RowCountsKeepTheCellsAndPositionsInside) {
  GridModel grid;
  grid.SetColumnCount(4);
  grid.SetRowCount(6);
  grid.SetFixedRows(2);
  grid.SetText(5, 3, "last");
  grid.SetCurrentRow(5);
  grid.SetTopRow(4);
  // Six rows are numbered 0 to 5, so the row added is 6, the index AddRow returns.
  EXPECT_EQ(grid.AddRow(), 6);
  EXPECT_EQ(grid.Text(6, 3), "");
  EXPECT_EQ(grid.Text(5, 3), "last");

  // The current row falls back from 5 to the last row left, a fixed one. The top row becomes the
  // fixed count, 2, which is one past the last row while there are no data rows.
  grid.SetRowCount(grid.FixedRows());  // no data rows
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.CurrentRow(), 1);
  EXPECT_EQ(grid.TopRow(), 2);
  grid.SetRowCount(3);
  EXPECT_EQ(grid.Text(2, 3), "") << "removed rows take their cells with them";
}

TEST(GridModel, RefusesPlacesOutsideTheGrid) {
  GridModel grid;
  // Run on a grid as it starts out. In these cases an index outside its range gives 381, and a
  // count or width that cannot be taken gives 380.
  struct Case {
    const char* name;
    std::function<void()> act;
    long number;
  } cases[] = {
      {"cell row", [&] { grid.Cell(2, 0); }, 381},
      {"cell column", [&] { grid.SetText(0, -1, "x"); }, 381},
      {"current row", [&] { grid.SetCurrentRow(5); }, 381},
      {"fewer rows than fixed", [&] { grid.SetRowCount(0); }, 380},
      {"more fixed columns than columns", [&] { grid.SetFixedColumns(3); }, 380},
      {"negative width", [&] { grid.SetColumnWidth(0, -1); }, 380},
      {"top row among the fixed", [&] { grid.SetTopRow(0); }, 381},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.act();
      ADD_FAILURE() << "accepted";
    } catch (const AppError& error) {
      EXPECT_EQ(error.number, c.number);
    }
  }
}

TEST(GridModel, FreeMergingJoinsEqualNeighboursOfFlaggedRowsAndColumns) {
  GridModel grid;
  grid.SetColumnCount(6);
  grid.SetRowCount(5);
  grid.SetFixedRows(2);
  grid.SetFixedColumns(1);
  const Texts headings = {"key", "Empresa", "Empresa", ".", "Facturas", "Facturas"};
  for (int c = 0; c < 6; ++c) {
    grid.SetText(0, c, headings[c]);
    grid.SetText(1, c, c == 3 ? std::string(".") : std::to_string(c));
    for (int r = 2; r < 5; ++r) grid.SetText(r, c, c == 3 ? "." : "same");
  }
  // Row 0 may join cells sideways and column 3 downwards. Equal texts are not enough: the data
  // cells reading "same" have equal neighbours on both sides, but neither their row nor their
  // column is flagged.
  grid.SetMergesRow(0, true);
  grid.SetMergesColumn(3, true);

  EXPECT_EQ(grid.MergedBlock(0, 1), (CellBlock{0, 1, 0, 1})) << "merging starts switched off";
  grid.merging = ui::MergeMode::Free;
  EXPECT_EQ(grid.MergedBlock(0, 2), (CellBlock{0, 1, 0, 2}));
  EXPECT_EQ(grid.MergedBlock(0, 5), (CellBlock{0, 4, 0, 5}));
  EXPECT_EQ(grid.MergedBlock(0, 3), (CellBlock{0, 3, 1, 3})) << "a divider's headings merge down";
  EXPECT_EQ(grid.MergedBlock(3, 3), (CellBlock{2, 3, 4, 3})) << "its data cells form one strip below the fixed rows";
  EXPECT_EQ(grid.MergedBlock(3, 1), (CellBlock{3, 1, 3, 1})) << "data rows are not flagged";
}

TEST(GridModel, RowsAreVisibleFromTheTopRowWithinTheViewHeight) {
  GridModel grid;
  grid.SetRowCount(12);
  grid.SetFixedRows(2);
  grid.SetRowHeight(1, 0);
  // Fixed rows: 240 + 0 twips; then 240 twips per row.
  struct Case {
    int topRow, row;
    bool visible;
  } cases[] = {{2, 2, true},  {2, 4, true}, {2, 5, true},  {2, 6, false},
               {5, 4, false}, {5, 8, true}, {5, 9, false}, {2, 0, true}};
  // With top row 2, rows 2 to 4 end at 240 + 3 * 240 = 960 of the 1000 twips. Row 5 starts there
  // and counts as visible though cut; row 6 would start at 1200. Row 0 is fixed and stays visible
  // wherever the top row is.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.topRow << " row " << c.row);
    grid.SetTopRow(c.topRow);
    EXPECT_EQ(grid.RowIsVisible(c.row, 1000), c.visible);
  }
}

}  // namespace
