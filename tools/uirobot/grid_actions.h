// The grid of another process (ui/grid_view.h), used as a user would: a cell clicked or pointed
// at where the grid draws it, what a cell holds and which one is current, and the tooltip the
// program shows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uirobot {

struct GridCellState {
  RECT area = {};  // in the grid's client area; empty when the cell is not shown
  std::string text;
};

// Where the cell is drawn and its text. False with `error` when the control is no grid or the
// cell lies outside it.
bool ReadGridCell(HWND grid, int row, int column, GridCellState& cell, std::string& error);
// The middle of a shown cell, in the grid's client area. False with `error` when it is not shown.
bool GridCellMiddle(HWND grid, int row, int column, POINT& middle, std::string& error);
// The current cell's row and column.
bool ReadCurrentCell(HWND grid, int& row, int& column, std::string& error);

// The text of a visible tooltip among the windows; false when none shows a text.
bool VisibleTooltipText(const std::vector<HWND>& windows, std::string& text);

}  // namespace uirobot
