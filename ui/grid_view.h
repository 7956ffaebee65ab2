// The flexible grid's window: draws a GridModel and lets the user work on it. Fixed rows and
// columns stay in place while the others scroll (both scroll bars, the model's top row); rows
// and columns of size 0 are not shown; equal neighbours merge as the model says; each cell has
// its colours, bold text, alignment and a picture from an image list. A text that does not fit
// its cell in bold is drawn regular when that fits; one that does not fit at all ends with an
// ellipsis, and the pointer resting on it shows it whole in a tooltip.
// The user makes a cell current with the mouse or the keyboard (raising onEnterCell; the
// model's skipped columns are passed over), clicks cells or presses Space (onClick), selects a
// block by dragging or with Shift, and, when the model allows it, widens or narrows a column by
// dragging the border between two headings or fits it to its contents by double-clicking that
// border (raising onColumnResized), as Windows lists do.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ui/fonts.h"
#include "ui/grid_messages.h"
#include "ui/grid_model.h"
#include "ui/image_list.h"
#include "ui/window.h"

namespace ui {

class GridView : public Window {
 public:
  // A child window of `parent`; the model and the pictures must outlive it.
  GridView(HWND parent, int id, GridModel& model, const ImageList* pictures);

  // Places the grid in its parent; twips, sizes below 0 count as 0.
  void Place(double left, double top, double width, double height);
  // Shows the model again after it changed: scroll bars, top row and drawing.
  void ModelChanged();
  // The height of the cells' area in twips (the part that scroll bars leave).
  double ViewHeight() const;
  // Makes `row` the top row as far as the rows below it allow (the last row never leaves the
  // bottom of the window), a row beyond the scrolling rows counting as the nearest of them.
  void SetTopRow(int row);
  // The first scrolling column shown at the left.
  int LeftColumn() const { return leftColumn_; }
  // The width of the client area in twips, scroll bars left out.
  double ViewWidth() const;
  // The width (twips) a column needs to show each of its texts and pictures whole: those of
  // every shown row, headings included, except texts merged across several columns.
  int ContentWidth(int column);
  // Whether the text of a cell is cut where the grid draws it.
  bool TextIsCut(int row, int column);

  // A cell's area in client pixels as drawn, merged neighbours included; empty when it is
  // not shown.
  RECT CellArea(int row, int column) const;
  // The cell drawn at a client point; false outside the cells.
  bool CellAt(POINT point, int& row, int& column) const;

  // Draws the whole client area (double-buffered by WM_PAINT, also used by WM_PRINTCLIENT).
  void Paint(HDC dc);

  // The user's events, each run as a command of the form that holds the grid (form.h): while
  // that form runs a command the grid takes no clicks or keys.
  std::function<void()> onEnterCell;  // the user made another cell current
  std::function<void()> onClick;      // the user clicked a scrolling cell (now the current one),
                                      // or pressed Space on the current one
  std::function<void(int column)> onColumnResized;  // the user set a column's width

 private:
  // Pixel positions of the rows or columns: fixed ones from 0, the others from the end of the
  // fixed ones counted from the first one shown (those before it get negative places).
  struct Axis {
    std::vector<int> start, size;
    int fixedEnd = 0;  // where the scrolling part begins
  };

  // The places of rows or columns of these pixel sizes, with `first` the first scrolling one shown.
  static Axis LayOut(std::vector<int> sizes, int fixed, int first);

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  Axis Rows() const;
  Axis Columns() const;
  SIZE ClientSize() const;
  int LastTopRow() const;
  int LastLeftColumn() const;
  void UpdateScrollBars();
  void Scroll(int bar, int request);
  void EnsureVisible(int row, int column);
  // Makes (row, column) current, or extends the selection to it; raises onEnterCell when the
  // current cell changed.
  void MoveTo(int row, int column, bool extend);
  void Raise(const std::function<void()>& event);
  void OnKey(WPARAM key);
  void OnButtonDown(POINT point, bool extend);
  void OnMouseMove(POINT point);
  void OnButtonUp(POINT point);
  // The column whose right border lies under the point in the heading rows; -1 for none.
  int ResizableBorderAt(POINT point) const;
  void OnDoubleClick(POINT point);
  // The tooltip of a cut text: shown below the cell the pointer rests on, hidden when it moves
  // to another cell or leaves the grid.
  void ShowCutText(POINT point);
  void HideCutText();
  // The pointer is at that client point (outside the cells: none): a tip shown for another
  // cell goes, and one for this cell comes once the pointer rests.
  void PointerAt(POINT point);
  // Whether the pointer is on the grid or on its tip.
  bool PointerOnGrid() const;
  static LRESULT CALLBACK TipProcedure(HWND tip, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR grid);
  // The width in pixels of a cell's text in the grid's font, bold or not, measured on `dc`.
  int TextWidth(HDC dc, const GridCell& cell, bool bold);
  // Whether a cell's text is drawn bold in `room` pixels: when it asks for bold and bold fits,
  // or when even the regular weight does not (a highlight never cuts a text that fits).
  bool DrawnBold(HDC dc, const GridCell& cell, int room);
  void PaintCells(HDC dc, const Axis& rows, const Axis& columns, bool fixedRows, bool fixedColumns,
                  std::set<std::tuple<int, int, int, int>>& drawn);
  void PaintCell(HDC dc, const CellBlock& block, const RECT& area, bool inSelection);
  HFONT FontFor(bool bold);

  GridModel& model_;
  const ImageList* pictures_;
  int leftColumn_ = 0;
  bool updatingScrollBars_ = false;
  enum class Drag { None, Select, Resize } drag_ = Drag::None;
  int resizeColumn_ = -1;
  int resizeStartX_ = 0, resizeStartWidth_ = 0;
  bool clickPending_ = false;
  HWND tip_ = nullptr;
  std::wstring tipText_;
  int tipRow_ = -1, tipColumn_ = -1;  // the cell the pointer last moved onto
  POINT tipPoint_ = {};
  FontChoice fontChoice_;
  GdiObject font_, boldFont_;
};

}  // namespace ui
