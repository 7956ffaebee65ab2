// The messages a grid (grid_view.h) answers about what it shows, also to another process (a
// robot): none of them passes a pointer the grid keeps.
#pragma once

#include <windows.h>

namespace ui {

// Asks a grid where it draws a cell, also from another process (a robot): wParam
// MAKEWPARAM(row, column), lParam a RECT* that receives the cell's area in client pixels, merged
// neighbours included. Returns TRUE when the cell is shown.
inline constexpr UINT kGridGetCellArea = WM_USER + 1;
// wParam MAKEWPARAM(row, column), lParam a buffer of wide characters big enough for the text
// and its terminating null, or null: returns the length of the cell's text (-1 outside the grid).
inline constexpr UINT kGridGetCellText = WM_USER + 2;
// Returns MAKELRESULT(row, column) of the current cell.
inline constexpr UINT kGridGetCurrentCell = WM_USER + 3;

}  // namespace ui
