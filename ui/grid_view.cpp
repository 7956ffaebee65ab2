/*
 * Shows a GridModel in a child window and turns keys, clicks, drags, wheel turns and scroll bars
 * into changes of that model. Pixel positions are not kept: Rows and Columns lay the model out
 * afresh for each paint, hit test and scroll. The vertical scroll position lives in the model as
 * its top row, the horizontal one here in leftColumn_. A change to the model shows only after
 * ModelChanged, which first settles the scroll bars and then asks for a repaint. Callbacks go
 * through Raise, which refreshes again afterwards because the callback may have edited the model.
 */
#include "ui/grid_view.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "ui/form.h"
#include "ui/twips.h"

namespace ui {
namespace {

constexpr wchar_t kClassName[] = L"TslFlexGrid";
constexpr int kBorderSlop = 3;   // pixels either side of a column border that grab it
constexpr int kTextMargin = 2;   // pixels between a cell's edge and its text
constexpr int kWheelRows = 3;
constexpr UINT_PTR kTipTimer = 1;
constexpr UINT kTipDelayMilliseconds = 400;  // when the system names no hover time

// kDefaultColour has its top byte set, which Rgb leaves clear for components from 0 to 255, so a
// cell set to black (0) is still told apart from one never set.
COLORREF Pick(Colour own, Colour fallback) { return own == kDefaultColour ? fallback : own; }

// An opaque text call with no characters fills the rectangle with the background colour, so no
// brush has to be made and freed. The DC keeps that background colour afterwards.
void FillSolid(HDC dc, const RECT& area, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
}

// The indices from `first` on whose size is above 0: what can be current or shown at the top.
std::vector<int> Shown(const std::vector<int>& sizes, int first) {
  // Filled in ascending order, which the binary search in Moved depends on.
  std::vector<int> shown;
  for (int i = first; i < static_cast<int>(sizes.size()); ++i)
    if (sizes[i] > 0) shown.push_back(i);
  return shown;
}

// The shown columns the user can make current.
std::vector<int> Reachable(const GridModel& model, const std::vector<int>& widths) {
  std::vector<int> columns = Shown(widths, model.FixedColumns());
  // Erasing keeps the order, so the list still suits Moved. It can end up empty, which a caller
  // has to check before moving through it.
  std::erase_if(columns, [&](int column) { return model.ColumnSkipped(column); });
  return columns;
}

// `delta` steps from `current` through `shown` (sorted), staying inside it. From an index that
// is not shown, the first step lands on the nearest shown one in that direction.
int Moved(const std::vector<int>& shown, int current, int delta) {
  // With shown = {1, 3, 5} and current 2, the search stops at 3 (position 1). One step back gives
  // 1; one step on first lowers the position to 0 and then gives 3, not 5. A delta of 0 gives 3.
  // The list must not be empty, or the clamp below would have its upper limit under its lower one.
  auto at = std::lower_bound(shown.begin(), shown.end(), current);
  int position = static_cast<int>(at - shown.begin());
  // The search has already gone forward to the next shown index, so that counts as the first
  // forward step. Past the end the same correction is harmless, since the clamp holds the result
  // at the last entry.
  if ((at == shown.end() || *at != current) && delta > 0) --position;
  return shown[std::clamp(position + delta, 0, static_cast<int>(shown.size()) - 1)];
}

// How many of the shown indices from `first` on fit whole into `room` pixels (at least 1).
int FitFrom(const std::vector<int>& sizes, int first, int room) {
  // Sizes {20, 0, 30, 40} from index 0 with room 60: 20 and 50 fit, 90 does not, so the count is
  // 2; the hidden entry neither counts nor ends the run.
  int count = 0, used = 0;
  for (int i = first; i < static_cast<int>(sizes.size()); ++i) {
    if (sizes[i] == 0) continue;
    used += sizes[i];
    if (used > room) break;
    ++count;
  }
  // A first row larger than the whole room still counts as one, so a page computed from this never
  // becomes 0.
  return std::max(count, 1);
}

// The lowest first index that still leaves the last index inside `room`.
int LastFirst(const std::vector<int>& sizes, int fixed, int room) {
  // Walks back from the last index while the sizes still fit. Sizes {20, 30, 30, 30} with 1 fixed
  // and room 70: index 3 uses 30, index 2 makes 60, index 1 would make 90, so the result is 2. The
  // last index is taken even when it alone exceeds the room; with no scrolling entries the result
  // is `fixed`.
  const int count = static_cast<int>(sizes.size());
  if (count <= fixed) return fixed;
  int first = count - 1, used = sizes[first];
  while (first > fixed && used + sizes[first - 1] <= room) used += sizes[--first];
  return first;
}

}  // namespace

// The window starts with no size and gets its place from Place. The tooltip is optional: if it
// cannot be created, tip_ stays null and the methods that show or hide it return at once.
GridView::GridView(HWND parent, int id, GridModel& model, const ImageList* pictures)
    : model_(model), pictures_(pictures), leftColumn_(model.FixedColumns()) {
  WindowCreateArgs args;
  args.className = kClassName;
  args.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | WS_CLIPSIBLINGS;
  args.exStyle = WS_EX_CLIENTEDGE;
  args.x = args.y = args.width = args.height = 0;
  args.parent = parent;
  args.id = id;
  // Without this class style Windows sends no WM_LBUTTONDBLCLK, and a double click on a column
  // border could not fit the column to its content.
  args.classStyle = CS_DBLCLKS;
  Create(args);

  // A tooltip that the grid places itself, below the cell whose text it shows whole. It takes
  // the pointer's moves over it and hands them to the grid (TipProcedure).
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
  InitCommonControlsEx(&classes);
  // The grid window is the tip's owner. TTS_NOPREFIX keeps an ampersand in a cell's text as it is,
  // matching DT_NOPREFIX in the drawing.
  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle(), nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  if (tip_) {
    TTTOOLINFOW tool = {};
    // The size without the structure's last, reserved field, which older common controls do not
    // accept. ShowCutText and HideCutText use the same size.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // A tracking tip appears only on TTM_TRACKACTIVATE and, being absolute, exactly where
    // TTM_TRACKPOSITION puts it. The tool is known by its hwnd and uId together, so the later
    // messages must fill in this same pair.
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = handle();
    tool.uId = reinterpret_cast<UINT_PTR>(handle());
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // One line, however long the text: a long name shows whole.
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    // TipProcedure gets this object as its data, so the tip must not outlive the grid; WM_DESTROY
    // destroys it.
    SetWindowSubclass(tip_, &GridView::TipProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  ModelChanged();
}

// Takes twips, like the model's sizes. A negative width or height becomes 0, and a change of size
// comes back as WM_SIZE, which updates the scroll bars.
void GridView::Place(double left, double top, double width, double height) {
  if (!handle()) return;
  MoveWindow(handle(), TwipsToPixelsX(left), TwipsToPixelsY(top), std::max(0, TwipsToPixelsX(width)),
             std::max(0, TwipsToPixelsY(height)), TRUE);
}

// To be called after a change to the model, which has no means of telling the window itself. The
// scroll bars go first because settling them can move the top row or the left column, and the
// repaint must show the final position.
void GridView::ModelChanged() {
  if (!handle()) return;
  UpdateScrollBars();
  InvalidateRect(handle(), nullptr, FALSE);
}

// In twips and with the fixed rows included, which is the height GridModel::RowIsVisible expects.
double GridView::ViewHeight() const { return ClientSize().cy * TwipsPerPixelY(); }

double GridView::ViewWidth() const { return ClientSize().cx * TwipsPerPixelX(); }

// A client rectangle starts at 0, 0, so its right and bottom are the size. Without a window the
// size is 0 by 0.
SIZE GridView::ClientSize() const {
  RECT area = {};
  if (handle()) GetClientRect(handle(), &area);
  return {area.right, area.bottom};
}

// Gives each index its pixel start: the fixed ones from 0, then those from `first` on right after
// them, and the scrolled-away ones backwards from fixedEnd. Sizes {20, 30, 30, 40} with 1 fixed
// and first 2 give starts 0, -10, 20, 50 and fixedEnd 20. Scrolled-away entries need real
// positions because a merged block may begin in one and reach into view.
GridView::Axis GridView::LayOut(std::vector<int> sizes, int fixed, int first) {
  Axis axis;
  const int count = static_cast<int>(sizes.size());
  axis.size = std::move(sizes);
  axis.start.resize(count);
  int at = 0;
  for (int i = 0; i < fixed && i < count; ++i) axis.start[i] = at, at += axis.size[i];
  axis.fixedEnd = at;
  // The scroll position may be out of date after rows or columns were removed. The inner max keeps
  // the upper limit from falling below the lower one.
  first = std::clamp(first, fixed, std::max(fixed, count));
  for (int i = first; i < count; ++i) axis.start[i] = at, at += axis.size[i];
  at = axis.fixedEnd;
  for (int i = first - 1; i >= fixed; --i) axis.start[i] = at -= axis.size[i];
  return axis;
}

GridView::Axis GridView::Rows() const {
  std::vector<int> heights(model_.RowCount());
  for (int row = 0; row < model_.RowCount(); ++row) heights[row] = TwipsToPixelsY(model_.RowHeight(row));
  return LayOut(std::move(heights), model_.FixedRows(), model_.TopRow());
}

GridView::Axis GridView::Columns() const {
  std::vector<int> widths(model_.ColumnCount());
  for (int column = 0; column < model_.ColumnCount(); ++column)
    widths[column] = TwipsToPixelsX(model_.ColumnWidth(column));
  // Unlike the top row, the left column is a property of this window and not of the model.
  return LayOut(std::move(widths), model_.FixedColumns(), leftColumn_);
}

// The highest useful top row: scrolling further would only leave empty space below the last row.
// If the fixed rows leave no room, the result is the last row.
int GridView::LastTopRow() const {
  const Axis rows = Rows();
  return LastFirst(rows.size, model_.FixedRows(), ClientSize().cy - rows.fixedEnd);
}

int GridView::LastLeftColumn() const {
  const Axis columns = Columns();
  return LastFirst(columns.size, model_.FixedColumns(), ClientSize().cx - columns.fixedEnd);
}

// Brings the scroll position back into range and then gives it to both bars. SetScrollInfo may
// show or hide a bar, which resizes the client area and leads back here through WM_SIZE and
// ModelChanged; the flag stops that recursion, and the loop takes up the new size instead.
void GridView::UpdateScrollBars() {
  if (updatingScrollBars_ || !handle()) return;
  updatingScrollBars_ = true;
  // Showing or hiding one bar changes the room of the other: settle in a few passes.
  for (int pass = 0; pass < 3; ++pass) {
    const SIZE before = ClientSize();
    const int fixedRows = model_.FixedRows(), fixedColumns = model_.FixedColumns();
    const int lastTop = LastTopRow(), lastLeft = LastLeftColumn();
    if (model_.RowCount() > fixedRows && model_.TopRow() > lastTop) model_.SetTopRow(lastTop);
    // Columns may have been removed or widened since the last update, so the old left column can
    // lie past the last useful one.
    leftColumn_ = std::clamp(leftColumn_, fixedColumns, std::max(fixedColumns, lastLeft));

    SCROLLINFO vertical = {sizeof vertical, SIF_RANGE | SIF_PAGE | SIF_POS, fixedRows,
                           std::max(fixedRows, model_.RowCount() - 1), 0, 0, 0};
    // Windows limits the position to nMax - nPage + 1, so this page size makes lastTop the limit.
    // With 100 rows, 1 fixed and lastTop 90, nMax is 99 and the page 10, and 99 - 10 + 1 is 90
    // again. When everything fits, lastTop is 1 and the page is 99, the full range, so the bar
    // disappears.
    vertical.nPage = vertical.nMax - lastTop + 1;
    vertical.nPos = model_.TopRow();
    SetScrollInfo(handle(), SB_VERT, &vertical, TRUE);
    SCROLLINFO horizontal = {sizeof horizontal, SIF_RANGE | SIF_PAGE | SIF_POS, fixedColumns,
                             std::max(fixedColumns, model_.ColumnCount() - 1), 0, 0, 0};
    horizontal.nPage = horizontal.nMax - lastLeft + 1;
    horizontal.nPos = leftColumn_;
    SetScrollInfo(handle(), SB_HORZ, &horizontal, TRUE);

    const SIZE after = ClientSize();
    // The same room as before means the figures just set still hold.
    if (after.cx == before.cx && after.cy == before.cy) break;
  }
  updatingScrollBars_ = false;
}

// Accepts a row outside the grid and brings it into range, stopping at the last top row that still
// fills the view. With no scrolling rows it does nothing.
void GridView::SetTopRow(int row) {
  if (model_.RowCount() <= model_.FixedRows()) return;
  row = std::clamp(row, model_.FixedRows(), model_.RowCount() - 1);
  model_.SetTopRow(std::min(row, LastTopRow()));
  ModelChanged();
}

// Handles both bars with the same steps; only the axis and the place where the position is stored
// differ. Line and page steps run over the shown indices, so a hidden row or column does not use
// up a step.
void GridView::Scroll(int bar, int request) {
  const bool vertical = bar == SB_VERT;
  const Axis axis = vertical ? Rows() : Columns();
  const int fixed = vertical ? model_.FixedRows() : model_.FixedColumns();
  const int current = vertical ? model_.TopRow() : leftColumn_;
  const int room = (vertical ? ClientSize().cy : ClientSize().cx) - axis.fixedEnd;
  const std::vector<int> shown = Shown(axis.size, fixed);
  if (shown.empty()) return;
  // The thumb's position is asked for here because the scroll message carries only 16 bits of it,
  // too few for a long grid.
  SCROLLINFO info = {sizeof info, SIF_TRACKPOS};
  GetScrollInfo(handle(), bar, &info);
  // One less than what fits, so the last row of the old page stays in view as the first of the
  // new: with 10 rows in view a page moves by 9. It is at least 1, or a very low window could not
  // page at all.
  const int page = std::max(1, FitFrom(axis.size, current, room) - 1);
  int wanted = current;
  switch (request) {
    case SB_LINEUP: wanted = Moved(shown, current, -1); break;
    case SB_LINEDOWN: wanted = Moved(shown, current, 1); break;
    case SB_PAGEUP: wanted = Moved(shown, current, -page); break;
    case SB_PAGEDOWN: wanted = Moved(shown, current, page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: wanted = info.nTrackPos; break;
    case SB_TOP: wanted = shown.front(); break;
    case SB_BOTTOM: wanted = shown.back(); break;
    // Other requests, such as the end of a scroll, move nothing and need no repaint.
    default: return;
  }
  const int last = vertical ? LastTopRow() : LastLeftColumn();
  // Holds each request to the last useful position, so SB_BOTTOM shows a full last page and not
  // the last row alone at the top.
  wanted = std::clamp(wanted, fixed, std::max(fixed, last));
  if (vertical) {
    if (model_.RowCount() > fixed) model_.SetTopRow(wanted);
  } else {
    leftColumn_ = wanted;
  }
  ModelChanged();
}

// Scrolls no further than needed and leaves the repaint to the caller. A cell before the view
// becomes the first one in it; a cell beyond it is brought in at the far edge. Fixed rows and
// columns are in view whatever the scroll position, so they are skipped.
void GridView::EnsureVisible(int row, int column) {
  const SIZE client = ClientSize();
  if (row >= model_.FixedRows()) {
    const Axis rows = Rows();
    if (row < model_.TopRow()) {
      model_.SetTopRow(row);
    } else if (rows.start[row] + rows.size[row] > client.cy) {
      // Starts with the wanted row at the top and takes in rows above it while they fit. With rows
      // of 20 pixels, 1 fixed, a client height of 100 and top row 1, row 8 has 80 pixels of room:
      // rows 8, 7, 6 and 5 fill it, so the top becomes 5. A row taller than the room ends up at
      // the top itself.
      int top = row, used = rows.size[row];
      while (top - 1 > model_.TopRow() && used + rows.size[top - 1] <= client.cy - rows.fixedEnd)
        used += rows.size[--top];
      model_.SetTopRow(top);
    }
  }
  if (column >= model_.FixedColumns()) {
    const Axis columns = Columns();
    if (column < leftColumn_) {
      leftColumn_ = column;
    } else if (columns.start[column] + columns.size[column] > client.cx) {
      int left = column, used = columns.size[column];
      while (left - 1 > leftColumn_ && used + columns.size[left - 1] <= client.cx - columns.fixedEnd)
        used += columns.size[--left];
      leftColumn_ = left;
    }
  }
}

// The row and column must lie inside the grid. With `extend` the current cell stays and only the
// selection's far corner moves, so onEnterCell is not raised. Otherwise it is raised only for a
// real change of cell, and last, so that the callback finds the model and the scroll position
// already settled.
void GridView::MoveTo(int row, int column, bool extend) {
  const int oldRow = model_.CurrentRow(), oldColumn = model_.CurrentColumn();
  if (extend) {
    model_.SelectTo(row, column);
  } else {
    model_.SetCurrentRow(row);
    model_.SetCurrentColumn(column);
  }
  EnsureVisible(row, column);
  ModelChanged();
  if (!extend && (row != oldRow || column != oldColumn)) Raise(onEnterCell);
}

// Runs the callback as a command of this window. OnKey and OnButtonDown ask IsRunningCommand first
// and drop input that arrives while a command runs, for instance when a callback opens a dialog.
void GridView::Raise(const std::function<void()>& event) {
  if (!event) return;
  RunAsCommandOf(handle(), event);
  ModelChanged();
}

void GridView::OnKey(WPARAM key) {
  if (IsRunningCommand(handle())) return;
  // Space clicks the current cell, as for a check box.
  if (key == VK_SPACE) {
    if (!model_.IsFixed(model_.CurrentRow(), model_.CurrentColumn())) Raise(onClick);
    return;
  }
  const Axis rows = Rows(), columns = Columns();
  const std::vector<int> shownRows = Shown(rows.size, model_.FixedRows());
  const std::vector<int> shownColumns = Reachable(model_, columns.size);
  // Moved needs lists with at least one entry; with all the scrolling rows or columns hidden there
  // is nowhere to go.
  if (shownRows.empty() || shownColumns.empty()) return;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const int page = std::max(1, FitFrom(rows.size, model_.TopRow(), ClientSize().cy - rows.fixedEnd) - 1);
  int row = model_.CurrentRow(), column = model_.CurrentColumn();
  // From a fixed cell the first move lands on the nearest scrolling one.
  const int stayRow = Moved(shownRows, row, 0), stayColumn = Moved(shownColumns, column, 0);
  switch (key) {
    case VK_UP: row = Moved(shownRows, row, -1), column = stayColumn; break;
    case VK_DOWN: row = Moved(shownRows, row, 1), column = stayColumn; break;
    case VK_LEFT: column = Moved(shownColumns, column, -1), row = stayRow; break;
    case VK_RIGHT: column = Moved(shownColumns, column, 1), row = stayRow; break;
    case VK_PRIOR: row = Moved(shownRows, row, -page), column = stayColumn; break;
    case VK_NEXT: row = Moved(shownRows, row, page), column = stayColumn; break;
    case VK_HOME:
      column = shownColumns.front();
      row = control ? shownRows.front() : stayRow;
      break;
    case VK_END:
      column = shownColumns.back();
      row = control ? shownRows.back() : stayRow;
      break;
    default: return;
  }
  MoveTo(row, column, false);
}

// Returns the column whose right border is within reach of the point, or -1. Only the fixed rows
// act as handles, so a click near a border among the data cells still selects a cell.
int GridView::ResizableBorderAt(POINT point) const {
  if (!model_.userResizesColumns) return -1;
  const Axis rows = Rows(), columns = Columns();
  if (point.y < 0 || point.y >= rows.fixedEnd) return -1;
  int found = -1;
  for (int column = 0; column < model_.ColumnCount(); ++column) {
    if (columns.size[column] == 0) continue;  // a hidden column stays hidden
    const int border = columns.start[column] + columns.size[column];
    if (column >= model_.FixedColumns() && border <= columns.fixedEnd) continue;  // scrolled away
    // The search goes on after a hit, so the rightmost border in reach wins. With borders at 100
    // and 104 and the pointer at 102 both match and the second column is taken; a column only a
    // few pixels wide can thus be widened again.
    if (std::abs(point.x - border) <= kBorderSlop) found = column;
  }
  return found;
}

// Returns false outside the client area and in the empty space past the last row or column. `row`
// may have been written even then, when only the column was not found, so the outputs count only
// after true.
bool GridView::CellAt(POINT point, int& row, int& column) const {
  auto find = [](const Axis& axis, int fixed, int first, int at, int& index) {
    for (int i = 0; i < static_cast<int>(axis.size.size()); ++i) {
      // Scrolled-away entries have positions under or before the fixed area, so they must not be
      // matched there. The ranges leave out their end: a pixel on a shared edge belongs to the
      // later cell only.
      if (i >= fixed && i < first) continue;
      if (i >= fixed && axis.start[i] < axis.fixedEnd) continue;
      if (axis.size[i] > 0 && at >= axis.start[i] && at < axis.start[i] + axis.size[i]) {
        index = i;
        return true;
      }
    }
    return false;
  };
  const SIZE client = ClientSize();
  if (point.x < 0 || point.y < 0 || point.x >= client.cx || point.y >= client.cy) return false;
  return find(Rows(), model_.FixedRows(), model_.TopRow(), point.y, row) &&
         find(Columns(), model_.FixedColumns(), leftColumn_, point.x, column);
}

// The visible part of the merged block that holds the cell, in client pixels, or an empty
// rectangle when the cell is outside the grid or scrolled out of view.
RECT GridView::CellArea(int row, int column) const {
  RECT none = {0, 0, 0, 0};
  if (row < 0 || column < 0 || row >= model_.RowCount() || column >= model_.ColumnCount()) return none;
  const Axis rows = Rows(), columns = Columns();
  const CellBlock block = model_.MergedBlock(row, column);
  RECT area = {columns.start[block.firstColumn], rows.start[block.firstRow],
               columns.start[block.lastColumn] + columns.size[block.lastColumn],
               rows.start[block.lastRow] + rows.size[block.lastRow]};
  const SIZE client = ClientSize();
  // A scrolling cell is cut off at the fixed area's edge, because the part of it that lies beneath
  // the fixed cells is not seen.
  const RECT region = {column < model_.FixedColumns() ? 0 : columns.fixedEnd, row < model_.FixedRows() ? 0 : rows.fixedEnd,
            column < model_.FixedColumns() ? columns.fixedEnd : client.cx,
            row < model_.FixedRows() ? rows.fixedEnd : client.cy};
  RECT shown;
  return IntersectRect(&shown, &area, &region) ? shown : none;
}

// Both weights are made together and kept until the model's font name or size changes, so painting
// does not create fonts for each cell. The view owns the handles; a caller uses one at once and
// does not delete it.
HFONT GridView::FontFor(bool bold) {
  if (!font_.get() || fontChoice_.face != model_.fontName || fontChoice_.points != model_.fontSize) {
    fontChoice_ = {model_.fontName, model_.fontSize, false};
    font_ = CreateFontOf(fontChoice_);
    boldFont_ = CreateFontOf({model_.fontName, model_.fontSize, true});
  }
  return static_cast<HFONT>(bold ? boldFont_.get() : font_.get());
}

// Fills the whole client area before drawing cells, which is why WM_ERASEBKGND has nothing to do.
// The four regions, scrolling or fixed in each direction, are drawn one after another, and the
// shared set makes a merged block be drawn once however many cells it has.
void GridView::Paint(HDC dc) {
  RECT client = {0, 0, ClientSize().cx, ClientSize().cy};
  FillSolid(dc, client, model_.colours.emptyArea);
  const Axis rows = Rows(), columns = Columns();
  std::set<std::tuple<int, int, int, int>> drawn;
  for (bool fixedRows : {false, true})
    for (bool fixedColumns : {false, true}) PaintCells(dc, rows, columns, fixedRows, fixedColumns, drawn);
  if (GetFocus() == handle() && !model_.IsFixed(model_.CurrentRow(), model_.CurrentColumn())) {
    RECT focus = CellArea(model_.CurrentRow(), model_.CurrentColumn());
    if (!IsRectEmpty(&focus)) {
      InflateRect(&focus, -1, -1);
      --focus.right, --focus.bottom;  // inside the grid lines
      // DrawFocusRect combines its pattern with the picture by XOR and takes the pattern's colours
      // from the DC, so black and white are set to keep the last cell's colours out of it.
      SetBkColor(dc, RGB(255, 255, 255));
      SetTextColor(dc, RGB(0, 0, 0));
      DrawFocusRect(dc, &focus);
    }
  }
}

// Draws one of the four regions, clipped to it, so that a partly scrolled cell cannot run over the
// fixed ones.
void GridView::PaintCells(HDC dc, const Axis& rows, const Axis& columns, bool fixedRows, bool fixedColumns,
                          std::set<std::tuple<int, int, int, int>>& drawn) {
  const SIZE client = ClientSize();
  const RECT region = {fixedColumns ? 0 : columns.fixedEnd, fixedRows ? 0 : rows.fixedEnd,
                       fixedColumns ? std::min<int>(columns.fixedEnd, client.cx) : client.cx,
                       fixedRows ? std::min<int>(rows.fixedEnd, client.cy) : client.cy};
  if (region.right <= region.left || region.bottom <= region.top) return;
  const int firstRow = fixedRows ? 0 : model_.FixedRows();
  const int lastRow = fixedRows ? model_.FixedRows() : model_.RowCount();
  const int firstColumn = fixedColumns ? 0 : model_.FixedColumns();
  const int lastColumn = fixedColumns ? model_.FixedColumns() : model_.ColumnCount();
  const CellBlock selection = model_.Selection();
  // A selection of one cell is marked by the focus rectangle alone; the selection colours are for
  // real blocks.
  const bool block = selection.firstRow != selection.lastRow || selection.firstColumn != selection.lastColumn;

  const int saved = SaveDC(dc);
  IntersectClipRect(dc, region.left, region.top, region.right, region.bottom);
  for (int row = firstRow; row < lastRow; ++row) {
    // Row starts can be negative or lie past the window's end, so this test alone skips both
    // hidden and scrolled-away rows before their cells are looked at.
    if (rows.size[row] == 0 || rows.start[row] + rows.size[row] <= region.top || rows.start[row] >= region.bottom)
      continue;
    for (int column = firstColumn; column < lastColumn; ++column) {
      if (columns.size[column] == 0 || columns.start[column] + columns.size[column] <= region.left ||
          columns.start[column] >= region.right)
        continue;
      const CellBlock cells = model_.MergedBlock(row, column);
      // A later cell of the same block finds its corners already in the set. The first cell of the
      // block reached in view therefore also decides whether the whole block shows as current or
      // selected.
      if (!drawn.insert({cells.firstRow, cells.firstColumn, cells.lastRow, cells.lastColumn}).second) continue;
      const RECT area = {columns.start[cells.firstColumn], rows.start[cells.firstRow],
                         columns.start[cells.lastColumn] + columns.size[cells.lastColumn],
                         rows.start[cells.lastRow] + rows.size[cells.lastRow]};
      // The current cell keeps its own colours inside a selected block, so the user sees where the
      // selection started.
      const bool current = row == model_.CurrentRow() && column == model_.CurrentColumn();
      const bool selected = block && !fixedRows && !fixedColumns && !current && row >= selection.firstRow &&
                            row <= selection.lastRow && column >= selection.firstColumn &&
                            column <= selection.lastColumn;
      PaintCell(dc, cells, area, selected);
    }
  }
  RestoreDC(dc, saved);
}

// A merged block takes its text, colours, picture and alignment from its top left cell. The
// selection colours replace even colours set on the cell.
void GridView::PaintCell(HDC dc, const CellBlock& block, const RECT& area, bool inSelection) {
  const GridCell& cell = model_.Cell(block.firstRow, block.firstColumn);
  const bool fixed = model_.IsFixed(block.firstRow, block.firstColumn);
  const GridColours& colours = model_.colours;
  COLORREF back = Pick(cell.backColour, fixed ? colours.fixedBack : colours.back);
  COLORREF fore = Pick(cell.foreColour, fixed ? colours.fixedFore : colours.fore);
  if (inSelection) back = colours.selectionBack, fore = colours.selectionFore;

  // Each cell draws the grid lines of its right and bottom edges.
  const COLORREF lines = fixed ? GetSysColor(COLOR_BTNSHADOW) : colours.gridLines;
  // The whole area gets the line colour first; the inner fill is one pixel short on the right and
  // at the bottom, and what remains are the grid lines.
  FillSolid(dc, area, lines);
  // The max keeps the inner rectangle from turning inside out when a cell has no width or height.
  const RECT inner = {area.left, area.top, std::max(area.left, area.right - 1), std::max(area.top, area.bottom - 1)};
  FillSolid(dc, inner, back);

  const int saved = SaveDC(dc);
  IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
  if (!cell.picture.empty() && pictures_) {
    // Centred in the cell; a picture larger than the cell gets a negative offset and is cut by the
    // clipping on both sides.
    pictures_->Draw(dc, cell.picture, inner.left + (inner.right - inner.left - pictures_->width()) / 2,
                    inner.top + (inner.bottom - inner.top - pictures_->height()) / 2);
  }
  if (!cell.text.empty()) {
    RECT text = {inner.left + kTextMargin, inner.top, inner.right - kTextMargin, inner.bottom};
    // DrawnBold gets the width left after the margins, the same room that TextIsCut works out, so
    // the tip and the drawing agree on the weight.
    SelectedObject font(dc, FontFor(DrawnBold(dc, cell, text.right - text.left)));
    SetTextColor(dc, fore);
    SetBkMode(dc, TRANSPARENT);
    const Alignment alignment =
        cell.alignment == Alignment::FromColumn ? model_.ColumnAlignment(block.firstColumn) : cell.alignment;
    // An alignment that is neither centre nor right, a column's own FromColumn included, is drawn
    // to the left.
    const UINT horizontal = alignment == Alignment::Centre ? DT_CENTER : alignment == Alignment::Right ? DT_RIGHT : DT_LEFT;
    std::wstring wide = Widen(cell.text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | horizontal);
  }
  RestoreDC(dc, saved);
}

// Starts either a column resize or a selection, which OnMouseMove carries on and OnButtonUp ends.
// The border is tested first, since a point within its reach usually lies in a cell too. A press
// on a fixed cell, a skipped column or empty space only takes the focus: drag_ stays None, so no
// click follows.
void GridView::OnButtonDown(POINT point, bool extend) {
  if (IsRunningCommand(handle())) return;
  SetFocus(handle());
  const int border = ResizableBorderAt(point);
  if (border >= 0) {
    drag_ = Drag::Resize;
    resizeColumn_ = border;
    resizeStartX_ = point.x;
    // Kept in pixels so that each move is measured from the start of the drag and rounding errors
    // do not add up.
    resizeStartWidth_ = TwipsToPixelsX(model_.ColumnWidth(border));
    SetCapture(handle());
    return;
  }
  int row = 0, column = 0;
  if (!CellAt(point, row, column) || model_.IsFixed(row, column) || model_.ColumnSkipped(column)) return;
  // Set before MoveTo, whose onEnterCell callback may take the capture away; WM_CAPTURECHANGED
  // must then find the drag and end it.
  drag_ = Drag::Select;
  SetCapture(handle());
  MoveTo(row, column, extend);
}

void GridView::OnMouseMove(POINT point) {
  if (drag_ == Drag::Resize) {
    // Dragging past the column's left edge gives 0, which hides the column. Until the button is
    // released it can still be dragged wide again, because the width is computed from the start
    // values.
    const int width = std::max(0, resizeStartWidth_ + static_cast<int>(point.x - resizeStartX_));
    model_.SetColumnWidth(resizeColumn_, static_cast<int>(width * TwipsPerPixelX() + 0.5));
    ModelChanged();
  } else if (drag_ == Drag::Select) {
    int row = 0, column = 0;
    // Outside the cells or over fixed ones the selection stays as it was. A skipped column is
    // accepted here, as it may lie inside a block though it cannot start one.
    if (CellAt(point, row, column) && !model_.IsFixed(row, column)) {
      model_.SelectTo(row, column);
      ModelChanged();
    }
  }
}

void GridView::OnButtonUp(POINT) {
  // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and that clears drag_, so the kind
  // of drag is saved first.
  const Drag ended = drag_;
  drag_ = Drag::None;
  if (GetCapture() == handle()) ReleaseCapture();
  if (ended == Drag::Select) Raise(onClick);
  if (ended == Drag::Resize && onColumnResized &&
      TwipsToPixelsX(model_.ColumnWidth(resizeColumn_)) != resizeStartWidth_) {
    // A copy, since the callback may run long enough for another drag to change resizeColumn_.
    const int column = resizeColumn_;
    Raise([this, column] { onColumnResized(column); });
  }
}

// On a border, fits the column to its content. Windows sends this message in place of the second
// button press, so elsewhere it has to be passed on as one.
void GridView::OnDoubleClick(POINT point) {
  const int border = ResizableBorderAt(point);
  // The second click of a double click elsewhere is a click like the first.
  if (border < 0 || IsRunningCommand(handle())) {
    OnButtonDown(point, false);
    return;
  }
  const int width = ContentWidth(border);
  // A width of 0 means that no row could be measured, and the column keeps its width instead of
  // vanishing.
  if (width > 0) model_.SetColumnWidth(border, width);
  ModelChanged();
  if (onColumnResized) Raise([this, border] { onColumnResized(border); });
}

// Measures in pixels without drawing, with the same single-line and no-prefix flags as PaintCell,
// so that the result matches what is drawn.
int GridView::TextWidth(HDC dc, const GridCell& cell, bool bold) {
  if (cell.text.empty()) return 0;
  SelectedObject font(dc, FontFor(bold));
  const std::wstring wide = Widen(cell.text);
  RECT measured = {0, 0, 0, 0};
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  return measured.right - measured.left;
}

bool GridView::DrawnBold(HDC dc, const GridCell& cell, int room) {
  // For a room of 60 pixels, a text of 64 in bold and 58 in regular is drawn regular and whole.
  // With 70 and 65 neither fits, so it stays bold and gets the ellipsis.
  if (!cell.bold && !model_.fontBold) return false;
  // Bold where it fits; a text that fits only in the regular weight is shown whole in it.
  return TextWidth(dc, cell, true) <= room || TextWidth(dc, cell, false) > room;
}

// The width in twips at which the column's shown texts and pictures fit, or 0 without a window or
// a row to measure. Scrolled-away rows count too.
int GridView::ContentWidth(int column) {
  if (!handle()) return 0;
  const WindowDc screen(handle());
  HDC dc = screen.get();
  int pixels = 0;
  for (int row = 0; row < model_.RowCount(); ++row) {
    if (model_.RowHeight(row) == 0) continue;
    const CellBlock block = model_.MergedBlock(row, column);
    if (block.firstColumn != block.lastColumn) continue;  // shared with its neighbours
    const GridCell& cell = model_.Cell(block.firstRow, column);
    // Measured in bold even where DrawnBold would now choose regular for lack of room, so the
    // fitted column can show its bold texts in bold. A text of 50 pixels needs 50 + 4 for the
    // margins + 1 for the grid line, 55 in all.
    int needed = TextWidth(dc, cell, cell.bold || model_.fontBold) + 2 * kTextMargin;
    if (!cell.picture.empty() && pictures_) needed = std::max(needed, pictures_->width() + 2 * kTextMargin);
    pixels = std::max(pixels, needed + 1);  // and the grid line
  }
  // Rounded up so that the twips do not stand for less than the pixels needed.
  return static_cast<int>(std::ceil(pixels * TwipsPerPixelX()));
}

// Compares the text with the full width of its merged block, not with the part in view, so a cell
// that is only partly scrolled out does not count as cut.
bool GridView::TextIsCut(int row, int column) {
  if (row < 0 || column < 0 || row >= model_.RowCount() || column >= model_.ColumnCount()) return false;
  const CellBlock block = model_.MergedBlock(row, column);
  // One pixel for the grid line and two margins, the same as PaintCell takes off: a column of 64
  // pixels leaves 59 for text.
  int room = -1 - 2 * kTextMargin;
  for (int c = block.firstColumn; c <= block.lastColumn; ++c) room += TwipsToPixelsX(model_.ColumnWidth(c));
  if (!handle()) return false;
  const WindowDc screen(handle());
  HDC dc = screen.get();
  const GridCell& cell = model_.Cell(block.firstRow, block.firstColumn);
  const int width = TextWidth(dc, cell, DrawnBold(dc, cell, room));
  return width > room;
}

// Takes the pointer's moves from the grid and from the tip lying over it. tipRow_ and tipColumn_
// hold the top left cell of the block under the pointer, or -1 for none; a point of -1, -1 is how
// callers say that the pointer has left.
void GridView::PointerAt(POINT point) {
  int row = -1, column = -1;
  CellBlock block = {-1, -1, -1, -1};
  if (CellAt(point, row, column)) block = model_.MergedBlock(row, column);
  // Moves within the same block end here, so they neither hide a tip already shown nor restart the
  // timer.
  if (block.firstRow == tipRow_ && block.firstColumn == tipColumn_) return;
  // A tip belongs to the cell it was shown for: another cell waits for the pointer to rest.
  HideCutText();
  KillTimer(handle(), kTipTimer);
  tipRow_ = block.firstRow, tipColumn_ = block.firstColumn;
  tipPoint_ = point;
  if (tipRow_ < 0) return;
  UINT rest = HOVER_DEFAULT;
  if (!SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &rest, 0) || rest == 0) rest = kTipDelayMilliseconds;
  SetTimer(handle(), kTipTimer, rest, nullptr);
}

// Runs when the timer fires and looks the cell up again, because the grid may have scrolled or
// changed since the pointer came to it.
void GridView::ShowCutText(POINT point) {
  int row = 0, column = 0;
  if (!tip_ || drag_ != Drag::None || !CellAt(point, row, column) || !TextIsCut(row, column)) return;
  const CellBlock block = model_.MergedBlock(row, column);
  tipText_ = Widen(model_.Cell(block.firstRow, block.firstColumn).text);
  TTTOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = handle();
  tool.uId = reinterpret_cast<UINT_PTR>(handle());
  tool.lpszText = tipText_.data();
  // Text and position are set before the tip is activated, so it does not appear with the old text
  // or in the old place.
  SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  const RECT area = CellArea(row, column);
  POINT place = {area.left, area.bottom};  // below the cell, clear of the pointer on it
  ClientToScreen(handle(), &place);
  SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM(place.x, place.y));
  SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void GridView::HideCutText() {
  if (!tip_) return;
  TTTOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = handle();
  tool.uId = reinterpret_cast<UINT_PTR>(handle());
  SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

// Sees the tip's messages before the tip itself does and then passes them on, so the tooltip still
// works as usual.
LRESULT CALLBACK GridView::TipProcedure(HWND tip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                        DWORD_PTR data) {
  auto* grid = reinterpret_cast<GridView*>(data);
  switch (message) {
    case WM_MOUSEMOVE: {
      // The tip lies over the cells below its own: the pointer on it is on them.
      TRACKMOUSEEVENT watch = {sizeof watch, TME_LEAVE, tip, 0};
      TrackMouseEvent(&watch);
      POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      MapWindowPoints(tip, grid->handle(), &point, 1);
      grid->PointerAt(point);
      break;
    }
    case WM_MOUSELEAVE:
      // Going from the tip to the grid is no departure; without this test the tip would vanish as
      // soon as the pointer left it for the cell above.
      if (!grid->PointerOnGrid()) grid->PointerAt({-1, -1});
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(tip, &GridView::TipProcedure, 0);
      break;
  }
  return DefSubclassProc(tip, message, wParam, lParam);
}

// WindowFromPoint names the window actually on top there, so a window covering the grid counts as
// having left it. A failed cursor query counts the same way.
bool GridView::PointerOnGrid() const {
  POINT point;
  if (!GetCursorPos(&point)) return false;
  const HWND under = WindowFromPoint(point);
  return under && (under == handle() || under == tip_);
}

// Messages handled in full return from the switch; those that break out also go to the base class.
LRESULT GridView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(handle(), &paint);
      const SIZE client = ClientSize();
      if (client.cx > 0 && client.cy > 0) {
        // Painted off screen and copied in one go, so the background fill is not seen as flicker.
        // The objects are destroyed in reverse order: the selection first, then the bitmap, then
        // the canvas.
        const MemoryDc canvas(dc);
        GdiObject bitmap(CreateCompatibleBitmap(dc, client.cx, client.cy));
        SelectedObject selected(canvas.get(), bitmap.get());
        Paint(canvas.get());
        BitBlt(dc, 0, 0, client.cx, client.cy, canvas.get(), 0, 0, SRCCOPY);
      }
      EndPaint(handle(), &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // Paint covers everything
    case WM_SIZE:
      ModelChanged();
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      Scroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      // A full notch away from the user is +120 and gives -1 * 3, so three single steps up. Going
      // through Scroll step by step counts shown rows only.
      const int steps = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelRows;
      for (int i = 0; i < std::abs(steps); ++i) Scroll(SB_VERT, steps > 0 ? SB_LINEDOWN : SB_LINEUP);
      return 0;
    }
    case WM_GETDLGCODE:
      // Without this a dialog's keyboard handling would take the arrow keys to move between
      // controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle is drawn only while the grid has the focus, so gaining or losing it
      // needs a repaint.
      InvalidateRect(handle(), nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      OnKey(wParam);
      return 0;
    case WM_LBUTTONDOWN:
      KillTimer(handle(), kTipTimer);
      HideCutText();
      OnButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE: {
      // These macros keep the sign: while the mouse is captured, a point left of or above the
      // window has negative coordinates.
      const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      OnMouseMove(point);
      TRACKMOUSEEVENT watch = {sizeof watch, TME_LEAVE, handle(), 0};
      TrackMouseEvent(&watch);
      PointerAt(point);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kTipTimer) {
        // A window timer repeats until it is killed, and the tip should be shown once for each
        // rest.
        KillTimer(handle(), kTipTimer);
        ShowCutText(tipPoint_);
        return 0;
      }
      break;
    case WM_MOUSELEAVE:
      // Onto the tip, the pointer is still on the cells (the tip tells of its moves).
      if (!PointerOnGrid()) PointerAt({-1, -1});
      return 0;
    case WM_LBUTTONDBLCLK:
      KillTimer(handle(), kTipTimer);
      HideCutText();
      OnDoubleClick({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    // The row is in the low word of wParam and the column in the high word. The rectangle is
    // optional; the result tells whether some of the cell is in view.
    case kGridGetCellArea: {
      const RECT area = CellArea(LOWORD(wParam), HIWORD(wParam));
      if (lParam) *reinterpret_cast<RECT*>(lParam) = area;
      return !IsRectEmpty(&area);
    }
    // Returns the length without the final null, or -1 outside the grid. A caller can ask with a
    // null lParam first and then pass a buffer of length + 1 characters, since the null is copied
    // too. Being unsigned words, the row and column need no test against 0.
    case kGridGetCellText: {
      const int row = LOWORD(wParam), column = HIWORD(wParam);
      if (row >= model_.RowCount() || column >= model_.ColumnCount()) return -1;
      const std::wstring text = Widen(model_.Text(row, column));
      if (lParam) std::copy(text.c_str(), text.c_str() + text.size() + 1, reinterpret_cast<wchar_t*>(lParam));
      return static_cast<LRESULT>(text.size());
    }
    case kGridGetCurrentCell:
      return MAKELRESULT(model_.CurrentRow(), model_.CurrentColumn());
    case WM_DESTROY:
      KillTimer(handle(), kTipTimer);
      if (tip_) DestroyWindow(tip_);
      // Later calls to hide or show the tip then return at once instead of using a destroyed
      // window.
      tip_ = nullptr;
      break;
    case WM_LBUTTONUP:
      OnButtonUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends a drag without a click or a resize event. Taking
      // it again for this same window leaves the drag alone.
      if (reinterpret_cast<HWND>(lParam) != handle()) drag_ = Drag::None;
      return 0;
    case WM_SETCURSOR: {
      POINT point;
      GetCursorPos(&point);
      ScreenToClient(handle(), &point);
      // Only inside the client area, so the scroll bars and the window's edge keep their usual
      // pointer. Returning TRUE stops further handling from setting the arrow again.
      if (LOWORD(lParam) == HTCLIENT && (drag_ == Drag::Resize || ResizableBorderAt(point) >= 0)) {
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      break;
    }
  }
  return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace ui
