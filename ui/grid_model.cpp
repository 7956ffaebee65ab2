/*
 * Keeps a grid's cells, row and column properties, current cell, selection and top row, and works
 * out merged blocks, visibility and sorting from them. Methods check their indexes and values
 * before they change anything, so a refused call throws and leaves the grid as it was. Changes to
 * the row, column or fixed counts end in KeepPositionsInside, which pulls the stored positions
 * back into the new bounds. Selecting takes the current cell first and SelectTo afterwards;
 * SortBySelection then reads the result.
 */
#include "ui/grid_model.h"

#include <algorithm>
#include <iterator>

#include "base/app_error.h"
#include "base/text.h"

namespace ui {
namespace {

// For a row or column index out of bounds; InvalidValue is for a count, size or alignment that a
// property cannot take.
[[noreturn]] void OutOfRange() { throw RuntimeError(RuntimeErrorKind::SubscriptOutOfRange); }
[[noreturn]] void InvalidValue() { throw RuntimeError(RuntimeErrorKind::InvalidPropertyValue); }

// Numbers as numbers when both cells read as numbers, text otherwise.
int CompareCells(const std::string& a, const std::string& b) {
  double x = 0, y = 0;
  // As numbers 9 comes before 10; as text "10" would come before "9".
  if (ParseNumber(a, x) && ParseNumber(b, y)) return x < y ? -1 : (x > y ? 1 : 0);
  return CompareIgnoringCase(a, b);
}

}  // namespace

GridModel::GridModel() {
  SetColumnCount(2);
  SetRowCount(2);
}

void GridModel::CheckRow(int row) const {
  if (row < 0 || row >= RowCount()) OutOfRange();
}

void GridModel::CheckColumn(int column) const {
  if (column < 0 || column >= ColumnCount()) OutOfRange();
}

void GridModel::SetRowCount(int rows) {
  if (rows < fixedRows_) InvalidValue();
  // New rows start with one cell per column, which keeps all rows as wide as the grid. Shrinking
  // drops rows from the end.
  Row empty;
  empty.cells.resize(columns_.size());
  rows_.resize(static_cast<size_t>(rows), empty);
  KeepPositionsInside();
}

void GridModel::SetColumnCount(int columns) {
  if (columns < fixedColumns_) InvalidValue();
  columns_.resize(static_cast<size_t>(columns));
  // Rows must follow the column count at once: Cell checks a column against that count and then
  // indexes the row without a further check.
  for (Row& r : rows_) r.cells.resize(static_cast<size_t>(columns));
  KeepPositionsInside();
}

void GridModel::SetFixedRows(int rows) {
  if (rows < 0 || rows > RowCount()) InvalidValue();
  fixedRows_ = rows;
  KeepPositionsInside();
}

void GridModel::SetFixedColumns(int columns) {
  if (columns < 0 || columns > ColumnCount()) InvalidValue();
  fixedColumns_ = columns;
  KeepPositionsInside();
}

int GridModel::AddRow() {
  SetRowCount(RowCount() + 1);
  return RowCount() - 1;
}

// Must run after the counts have changed, since it clamps to the new ones. In an empty grid the
// positions become 0 although no such cell exists, and Cell still throws for it.
void GridModel::KeepPositionsInside() {
  auto inside = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
  const int lastRow = std::max(0, RowCount() - 1), lastColumn = std::max(0, ColumnCount() - 1);
  row_ = inside(row_, 0, lastRow);
  rowSel_ = inside(rowSel_, 0, lastRow);
  column_ = inside(column_, 0, lastColumn);
  columnSel_ = inside(columnSel_, 0, lastColumn);
  // The top row lies below the fixed rows: with top row 1, raising the fixed rows to 3 moves it to
  // 3. When all rows are fixed it equals the row count, one past the last row.
  topRow_ = inside(topRow_, fixedRows_, std::max(fixedRows_, lastRow));
}

GridCell& GridModel::Cell(int row, int column) {
  CheckRow(row);
  CheckColumn(column);
  return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

const GridCell& GridModel::Cell(int row, int column) const {
  CheckRow(row);
  CheckColumn(column);
  return rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)];
}

int GridModel::ColumnWidth(int column) const {
  CheckColumn(column);
  return columns_[static_cast<size_t>(column)].width;
}

void GridModel::SetColumnWidth(int column, int twips) {
  CheckColumn(column);
  if (twips < 0) InvalidValue();
  columns_[static_cast<size_t>(column)].width = twips;
}

Alignment GridModel::ColumnAlignment(int column) const {
  CheckColumn(column);
  return columns_[static_cast<size_t>(column)].alignment;
}

void GridModel::SetColumnAlignment(int column, Alignment alignment) {
  CheckColumn(column);
  // A column has no further column to take its alignment from.
  if (alignment == Alignment::FromColumn) InvalidValue();
  columns_[static_cast<size_t>(column)].alignment = alignment;
}

bool GridModel::MergesColumn(int column) const {
  CheckColumn(column);
  return columns_[static_cast<size_t>(column)].merges;
}

void GridModel::SetMergesColumn(int column, bool merges) {
  CheckColumn(column);
  columns_[static_cast<size_t>(column)].merges = merges;
}

bool GridModel::ColumnSkipped(int column) const {
  CheckColumn(column);
  return columns_[static_cast<size_t>(column)].skipped;
}

void GridModel::SetColumnSkipped(int column, bool skipped) {
  CheckColumn(column);
  columns_[static_cast<size_t>(column)].skipped = skipped;
}

int GridModel::RowHeight(int row) const {
  CheckRow(row);
  return rows_[static_cast<size_t>(row)].height;
}

void GridModel::SetRowHeight(int row, int twips) {
  CheckRow(row);
  if (twips < 0) InvalidValue();
  rows_[static_cast<size_t>(row)].height = twips;
}

bool GridModel::MergesRow(int row) const {
  CheckRow(row);
  return rows_[static_cast<size_t>(row)].merges;
}

void GridModel::SetMergesRow(int row, bool merges) {
  CheckRow(row);
  rows_[static_cast<size_t>(row)].merges = merges;
}

// Collapses the selection to the current cell in both directions, as SetCurrentColumn does, so a
// call to either after SelectTo loses the selected block.
void GridModel::SetCurrentRow(int row) {
  CheckRow(row);
  row_ = rowSel_ = row;
  columnSel_ = column_;
}

void GridModel::SetCurrentColumn(int column) {
  CheckColumn(column);
  column_ = columnSel_ = column;
  rowSel_ = row_;
}

// Moves only the far end of the selection; the current cell stays as its anchor, and the end may
// lie above or to the left of it.
void GridModel::SelectTo(int row, int column) {
  CheckRow(row);
  CheckColumn(column);
  rowSel_ = row;
  columnSel_ = column;
}

// Puts the two ends in order, both inclusive: current row 5 with the selection ended at row 2
// gives rows 2 to 5.
CellBlock GridModel::Selection() const {
  return {std::min(row_, rowSel_), std::min(column_, columnSel_), std::max(row_, rowSel_),
          std::max(column_, columnSel_)};
}

void GridModel::SetTopRow(int row) {
  if (row < fixedRows_ || row >= RowCount()) OutOfRange();
  topRow_ = row;
}

// Adds up the heights above the row as they are stacked on screen: fixed rows, then rows from the
// top row on. A row counts as visible when its upper edge is inside, even if it is cut off below.
// With one fixed row, top row 3, all heights 240 and a view of 600, row 4 starts at 480 and is
// visible, row 5 at 720 is not. The view height must be in the unit of the row heights.
bool GridModel::RowIsVisible(int row, int viewHeight) const {
  CheckRow(row);
  int top = 0;
  for (int r = 0; r < fixedRows_; ++r) {
    if (r == row) return top < viewHeight;
    top += rows_[static_cast<size_t>(r)].height;
  }
  if (row < topRow_) return false;
  for (int r = topRow_; r < row; ++r) top += rows_[static_cast<size_t>(r)].height;
  return top < viewHeight;
}

// Two cells of one row merge when merging is on for the row and both lie on the same side of
// the fixed columns.
bool GridModel::MergeAcross(int row, int a, int b) const {
  return (a < fixedColumns_) == (b < fixedColumns_) && Text(row, a) == Text(row, b);
}

// Widens from the cell along its row first and turns to its column only if the row gave nothing,
// so a block is never more than one row and one column thick at once. Neighbours are compared with
// the starting cell: in a merging row A A A B without fixed columns, column 1 gives columns 0 to
// 2.
CellBlock GridModel::MergedBlock(int row, int column) const {
  CheckRow(row);
  CheckColumn(column);
  CellBlock block{row, column, row, column};
  if (merging == MergeMode::Never) return block;
  if (MergesRow(row)) {
    while (block.firstColumn > 0 && MergeAcross(row, block.firstColumn - 1, column)) --block.firstColumn;
    while (block.lastColumn + 1 < ColumnCount() && MergeAcross(row, block.lastColumn + 1, column)) ++block.lastColumn;
    if (block.firstColumn != block.lastColumn) return block;
  }
  if (MergesColumn(column)) {
    auto mergeDown = [&](int a, int b) {
      return (a < fixedRows_) == (b < fixedRows_) && Text(a, column) == Text(b, column);
    };
    while (block.firstRow > 0 && mergeDown(block.firstRow - 1, row)) --block.firstRow;
    while (block.lastRow + 1 < RowCount() && mergeDown(block.lastRow + 1, row)) ++block.lastRow;
  }
  return block;
}

// Moves whole rows, with their heights and merge flags, by the columns compared from left to
// right. The bounds are inclusive and may come in either order. The current cell and selection
// keep their indexes and do not follow the rows.
void GridModel::SortRows(int firstRow, int lastRow, int firstColumn, int lastColumn, SortOrder order) {
  CheckRow(firstRow);
  CheckRow(lastRow);
  CheckColumn(firstColumn);
  CheckColumn(lastColumn);
  if (firstRow > lastRow) std::swap(firstRow, lastRow);
  if (firstColumn > lastColumn) std::swap(firstColumn, lastColumn);
  auto before = [&](const Row& a, const Row& b) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
      int result = CompareCells(a.cells[static_cast<size_t>(c)].text, b.cells[static_cast<size_t>(c)].text);
      if (result != 0) return order == SortOrder::Ascending ? result < 0 : result > 0;
    }
    return false;
  };
  // A bottom-up merge sort of the block: stable, and safe although a column that mixes numbers
  // and text gives no consistent order (which the library's sorts require).
  std::vector<Row> block(std::make_move_iterator(rows_.begin() + firstRow),
                         std::make_move_iterator(rows_.begin() + lastRow + 1));
  // Scratch space for one pass; the swap after each pass leaves the latest result in `block`.
  std::vector<Row> merged(block.size());
  for (size_t width = 1; width < block.size(); width *= 2) {
    for (size_t left = 0; left < block.size(); left += 2 * width) {
      // Clamping handles a short last run: with 5 rows and width 2, the run at 4 has middle and
      // right both 5 and is just copied.
      size_t middle = std::min(left + width, block.size()), right = std::min(left + 2 * width, block.size());
      // The right run gives its row only when that is strictly before the left one, so equal rows
      // keep their order.
      size_t a = left, b = middle, out = left;
      while (a < middle && b < right) merged[out++] = std::move(before(block[b], block[a]) ? block[b++] : block[a++]);
      while (a < middle) merged[out++] = std::move(block[a++]);
      while (b < right) merged[out++] = std::move(block[b++]);
    }
    block.swap(merged);
  }
  std::move(block.begin(), block.end(), rows_.begin() + firstRow);
}

void GridModel::SortBySelection(SortOrder order) {
  // With only fixed rows there is nothing to sort, and fixedRows_ would be refused as a row index
  // below.
  if (RowCount() <= fixedRows_) return;
  CellBlock selected = Selection();
  // A selection of several rows clear of the fixed ones is sorted alone, by its columns. Otherwise
  // all rows below the fixed ones are sorted by the current column: with one fixed row and only
  // row 3 selected, that is row 1 to the last.
  if (selected.firstRow >= fixedRows_ && selected.lastRow > selected.firstRow)
    SortRows(selected.firstRow, selected.lastRow, selected.firstColumn, selected.lastColumn, order);
  else
    SortRows(fixedRows_, RowCount() - 1, column_, column_, order);
}

}  // namespace ui
