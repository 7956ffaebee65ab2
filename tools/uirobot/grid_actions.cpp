/*
 * Reads cells of a grid control in another process, and the text of a visible tooltip.
 * ReadGridCell does the main work: it asks for the text's length, has the grid write area and text
 * into memory of its own process, and copies both back. GridCellMiddle builds on it to find a
 * point inside a cell. Failures come back as false, with a message in `error` where the function
 * takes one.
 */
#include "tools/uirobot/grid_actions.h"

#include <commctrl.h>

#include <vector>

#include "base/text.h"
#include "tools/uirobot/remote_memory.h"
#include "tools/uirobot/watched_process.h"
#include "ui/grid_messages.h"

namespace uirobot {

namespace {

constexpr wchar_t kGridClass[] = L"TslFlexGrid";

bool IsGrid(HWND grid, std::string& error) {
  if (HasClass(grid, kGridClass)) return true;
  error = "control " + std::to_string(GetDlgCtrlID(grid)) + " is a " + Narrow(ClassOf(grid)) + ", not a grid";
  return false;
}

}  // namespace

bool ReadGridCell(HWND grid, int row, int column, GridCellState& cell, std::string& error) {
  if (!IsGrid(grid, error)) return false;
  // Row in the low word and column in the high word, the same layout ReadCurrentCell unpacks.
  const WPARAM place = MAKEWPARAM(row, column);
  // With no buffer the message gives the length alone, and a negative one means there is no such
  // cell.
  const LRESULT length = SendWithin(grid, ui::kGridGetCellText, place, 0);
  if (length < 0) {
    error = "the grid has no cell " + std::to_string(row) + ", " + std::to_string(column);
    return false;
  }
  // One block holds the RECT and, straight after it, the text with its null: 5 characters need 16
  // + 6 * 2 = 28 bytes.
  RemoteMemory memory(grid, sizeof(RECT) + (static_cast<size_t>(length) + 1) * sizeof(wchar_t));
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  if (!memory.valid()) {
    error = "cannot reach the grid's process";
    return false;
  }
  SendWithin(grid, ui::kGridGetCellArea, place, reinterpret_cast<LPARAM>(memory.address()));
  SendWithin(grid, ui::kGridGetCellText, place, reinterpret_cast<LPARAM>(memory.at(sizeof(RECT))));
  if (!memory.Read(&cell.area, sizeof cell.area) || !memory.Read(text.data(), text.size() * sizeof(wchar_t), sizeof(RECT))) {
    error = "cannot read the cell from the grid's process";
    return false;
  }
  text.resize(static_cast<size_t>(length));
  cell.text = Narrow(text);
  return true;
}

bool GridCellMiddle(HWND grid, int row, int column, POINT& middle, std::string& error) {
  GridCellState cell;
  if (!ReadGridCell(grid, row, column, cell, error)) return false;
  if (IsRectEmpty(&cell.area)) {
    error = "cell " + std::to_string(row) + ", " + std::to_string(column) + " is not shown";
    return false;
  }
  // Integer division drops a half: left 10 and right 31 give 20.
  middle = {(cell.area.left + cell.area.right) / 2, (cell.area.top + cell.area.bottom) / 2};
  return true;
}

bool ReadCurrentCell(HWND grid, int& row, int& column, std::string& error) {
  if (!IsGrid(grid, error)) return false;
  const LRESULT current = SendWithin(grid, ui::kGridGetCurrentCell, 0, 0);
  row = LOWORD(current);
  column = HIWORD(current);
  return true;
}

bool VisibleTooltipText(const std::vector<HWND>& windows, std::string& text) {
  for (HWND window : windows) {
    if (!HasClass(window, TOOLTIPS_CLASSW) || !IsWindowVisible(window)) continue;
    const LRESULT length = SendWithin(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0) continue;
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    // Windows marshals WM_GETTEXT between processes, so a local buffer will do here, unlike for
    // the grid's own messages.
    const LRESULT copied = SendWithin(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()));
    if (copied <= 0) continue;
    wide.resize(static_cast<size_t>(copied));
    text = Narrow(wide);
    return true;
  }
  return false;
}

}  // namespace uirobot
