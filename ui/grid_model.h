// The flexible grid as plain data: rows and columns (the first ones fixed), cells with text,
// colours, bold, picture key and alignment, column widths and row heights in twips, merging,
// the current cell, the top row and a selected block, and sorting. A window draws it; nothing
// here needs one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// A colour as 0x00BBGGRR, the layout of the system's COLORREF.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
  return static_cast<Colour>(r) | static_cast<Colour>(g) << 8 | static_cast<Colour>(b) << 16;
}
// A cell colour that was never set: the cell shows the grid's own colour.
inline constexpr Colour kDefaultColour = 0xFF000000;

enum class Alignment {
  FromColumn,  // a cell's alignment when none was set: its column's
  Left,
  Centre,
  Right,
};

struct GridCell {
  std::string text;
  Colour backColour = kDefaultColour;
  Colour foreColour = kDefaultColour;
  bool bold = false;
  std::string picture;  // key of a picture in the window's image list; empty for none
  Alignment alignment = Alignment::FromColumn;
};

// The grid's own colours (the cells' defaults) and the colour of the area outside the cells.
struct GridColours {
  Colour back = Rgb(255, 255, 255);
  Colour fore = Rgb(0, 0, 0);
  Colour fixedBack = Rgb(236, 233, 216);
  Colour fixedFore = Rgb(0, 0, 0);
  Colour emptyArea = Rgb(128, 128, 128);
  Colour gridLines = Rgb(192, 192, 192);
  Colour selectionBack = Rgb(49, 106, 197);
  Colour selectionFore = Rgb(255, 255, 255);
};

enum class MergeMode {
  Never,
  Free,  // equal neighbours merge: across a row whose merge flag is set, down a column whose flag is set
};

enum class SortOrder { Ascending, Descending };

// A block of cells, both corners included.
struct CellBlock {
  int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
  bool operator==(const CellBlock&) const = default;
};

inline constexpr int kDefaultColumnWidth = 960;  // twips
inline constexpr int kDefaultRowHeight = 240;    // twips

class GridModel {
 public:
  // Two rows and two columns, one of each fixed, as a new grid control starts.
  GridModel();

  int RowCount() const { return static_cast<int>(rows_.size()); }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int FixedRows() const { return fixedRows_; }
  int FixedColumns() const { return fixedColumns_; }
  // New rows and columns are empty; removed ones take their cells with them. The fixed counts
  // must stay below the counts (AppError otherwise); the current cell and the top row are kept
  // inside the grid.
  void SetRowCount(int rows);
  void SetColumnCount(int columns);
  void SetFixedRows(int rows);
  void SetFixedColumns(int columns);
  // Appends an empty row; returns its index.
  int AddRow();
  bool IsFixed(int row, int column) const { return row < fixedRows_ || column < fixedColumns_; }

  // Cells; a row or column outside the grid throws AppError ("Subscript out of range").
  GridCell& Cell(int row, int column);
  const GridCell& Cell(int row, int column) const;
  const std::string& Text(int row, int column) const { return Cell(row, column).text; }
  void SetText(int row, int column, const std::string& text) { Cell(row, column).text = text; }

  int ColumnWidth(int column) const;
  void SetColumnWidth(int column, int twips);
  Alignment ColumnAlignment(int column) const;
  void SetColumnAlignment(int column, Alignment alignment);
  bool MergesColumn(int column) const;
  void SetMergesColumn(int column, bool merges);
  // A column the user never makes current (a divider): the keys pass over it and a click on it
  // moves nothing. A program may still make it current.
  bool ColumnSkipped(int column) const;
  void SetColumnSkipped(int column, bool skipped);

  int RowHeight(int row) const;
  void SetRowHeight(int row, int twips);
  bool MergesRow(int row) const;
  void SetMergesRow(int row, bool merges);

  MergeMode merging = MergeMode::Never;
  GridColours colours;
  std::string fontName = "MS Sans Serif";
  double fontSize = 8.25;
  bool fontBold = false;
  bool userResizesColumns = false;

  // The current cell. Moving it makes it the whole selection again.
  int CurrentRow() const { return row_; }
  int CurrentColumn() const { return column_; }
  void SetCurrentRow(int row);
  void SetCurrentColumn(int column);
  // The selection runs from the current cell to this corner.
  void SelectTo(int row, int column);
  CellBlock Selection() const;

  int TopRow() const { return topRow_; }
  void SetTopRow(int row);
  // Whether a row lies inside a view of the given height (twips) that shows the fixed rows and
  // then the rows from the top row down.
  bool RowIsVisible(int row, int viewHeight) const;

  // The block of cells that shows as one with this cell: equal texts next to it across the
  // row (merging free and the row's flag set) or, when it does not merge across, down the
  // column (the column's flag set).
  CellBlock MergedBlock(int row, int column) const;

  // Sorts the rows from `firstRow` to `lastRow` by the columns from `firstColumn` to
  // `lastColumn`, left to right: two cells that both read as numbers compare as numbers,
  // others as text with letter case ignored; equal rows keep their order. Whole rows move.
  void SortRows(int firstRow, int lastRow, int firstColumn, int lastColumn, SortOrder order);
  // The toolbar's sort: a selection of several data rows sorts only those rows by the selected
  // columns; otherwise every data row is sorted by the current column.
  void SortBySelection(SortOrder order);

 private:
  struct Row {
    std::vector<GridCell> cells;
    int height = kDefaultRowHeight;
    bool merges = false;
  };
  struct Column {
    int width = kDefaultColumnWidth;
    Alignment alignment = Alignment::Left;
    bool merges = false;
    bool skipped = false;
  };

  void CheckRow(int row) const;
  void CheckColumn(int column) const;
  void KeepPositionsInside();
  bool MergeAcross(int row, int a, int b) const;

  std::vector<Row> rows_;
  std::vector<Column> columns_;
  int fixedRows_ = 1, fixedColumns_ = 1;
  int row_ = 1, column_ = 1, rowSel_ = 1, columnSel_ = 1;
  int topRow_ = 1;
};

}  // namespace ui
