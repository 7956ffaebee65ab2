// The grid's window: what it draws for a model, where, and what the user's mouse and keys do.
#include "ui/grid_view.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include <commctrl.h>

#include "base/text.h"

#include "ui/pending_events.h"
#include "ui/twips.h"

namespace {

using ui::GridModel;
using ui::GridView;

constexpr COLORREF kNavy = RGB(0, 0, 128), kYellow = RGB(255, 255, 192);

// A grid of 2 fixed rows and 2 fixed columns (the first of each hidden), 20 rows and 8 columns
// of 1500 x 300 twips, in a window of its own.
class GridViewTest : public ::testing::Test {
 protected:
  // Row 1 and column 1 are the fixed ones on show, and scrolling starts at row 2 and column 2. The
  // handlers are set after the first Resize, so the logs and the click count start with what a
  // test does.
  void SetUp() override {
    model_.SetColumnCount(8);
    model_.SetRowCount(20);
    model_.SetFixedRows(2);
    model_.SetFixedColumns(2);
    model_.SetColumnWidth(0, 0);
    model_.SetRowHeight(0, 0);
    for (int c = 1; c < 8; ++c) model_.SetColumnWidth(c, 1500);
    for (int r = 1; r < 20; ++r) model_.SetRowHeight(r, 300);
    model_.userResizesColumns = true;
    pictures_.Add("Chk_Ok", static_cast<HBITMAP>(ui::CheckBoxPicture(true, 13).get()));
    pictures_.Add("Chk_No", static_cast<HBITMAP>(ui::CheckBoxPicture(false, 13).get()));
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                              nullptr);
    view_ = std::make_unique<GridView>(parent_, 7, model_, &pictures_);
    Resize(400, 200);
    view_->onEnterCell = [this] { entered_.push_back({model_.CurrentRow(), model_.CurrentColumn()}); };
    view_->onClick = [this] { ++clicks_; };
    view_->onColumnResized = [this](int column) { resized_.push_back(column); };
  }
  // The view goes first, while its window still exists; destroying the parent would take the child
  // window down under a live GridView.
  void TearDown() override {
    view_.reset();
    DestroyWindow(parent_);
  }
  // The grid's outer size in pixels.
  void Resize(int width, int height) { MoveWindow(view_->handle(), 0, 0, width, height, TRUE); }
  // What Paint draws, pixel by pixel.
  COLORREF Drawn(int x, int y) {
    // Paints the whole client area into a bitmap in memory, so the result does not depend on the
    // window being shown or uncovered; the parent is in fact never shown. Each call paints afresh
    // and so sees the model as it is at that moment. The point is in client pixels.
    RECT client;
    GetClientRect(view_->handle(), &client);
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    // Made to match the screen and not the canvas: a new memory context holds a one-pixel
    // monochrome bitmap, and one compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(canvas, bitmap);
    view_->Paint(canvas);
    COLORREF colour = GetPixel(canvas, x, y);
    // The bitmap has to be out of the canvas before it can be deleted, and the pixel has to be
    // read before that.
    SelectObject(canvas, old);
    DeleteObject(bitmap);
    DeleteDC(canvas);
    return colour;
  }
  POINT Centre(int row, int column) {
    // Needs a cell on show, because a hidden one has an empty area. For a merged cell this is the
    // middle of the whole block.
    RECT area = view_->CellArea(row, column);
    return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  }
  void Click(POINT point, WPARAM keys = 0) {
    // SendMessageW returns once the window has handled the message, so a test can check the model
    // and the counters right after a click. Extra keys such as MK_SHIFT go with both messages;
    // MK_LBUTTON goes with the press alone, since at the release the button is up.
    SendMessageW(view_->handle(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(point.x, point.y));
    SendMessageW(view_->handle(), WM_LBUTTONUP, keys, MAKELPARAM(point.x, point.y));
  }
  // Keeps the expected sizes right at other screen scales. At 96 dots per inch a pixel is 15
  // twips, so a column of 1500 is 100 pixels wide.
  int Px(int twips) { return ui::TwipsToPixelsX(twips); }

  GridModel model_;
  ui::ImageList pictures_{13, 13};
  HWND parent_ = nullptr;
  // Declared after the model and the pictures it was given, so it is destroyed before them even if
  // TearDown has not reset it.
  std::unique_ptr<GridView> view_;
  // Row and column of the current cell at each onEnterCell, in the order of the events.
  std::vector<std::pair<int, int>> entered_;
  std::vector<int> resized_;
  int clicks_ = 0;
};

// The visible tooltips of this thread and their texts.
std::vector<std::string> ShownTips() {
  std::vector<std::string> texts;
  // Tooltips are top-level windows, so they are found among the thread's windows and not among the
  // grid's children. The callback is a plain function and can capture nothing, which is why the
  // list travels through the LPARAM.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) {
        wchar_t className[64] = {};
        GetClassNameW(window, className, 64);
        if (lstrcmpiW(className, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(window)) {
          wchar_t text[512] = {};
          GetWindowTextW(window, text, 512);
          reinterpret_cast<std::vector<std::string>*>(data)->push_back(Narrow(text));
        }
        // Keeps the enumeration going; FALSE would stop it at the first window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

TEST_F(GridViewTest, PlacesCellsAfterTheFixedOnesAndLeavesOutHiddenOnes) {
  const int width = Px(1500), height = ui::TwipsToPixelsY(300);
  // Only column 1 and row 1 lie before this cell on screen: at 96 dots per inch it starts at 100,
  // 20.
  RECT cell = view_->CellArea(2, 2);
  EXPECT_EQ(cell.left, width);  // column 0 has no width
  EXPECT_EQ(cell.top, height);  // row 0 has no height
  EXPECT_EQ(cell.right - cell.left, width);
  const RECT hidden = view_->CellArea(2, 0);
  EXPECT_TRUE(IsRectEmpty(&hidden)) << "a column of width 0 is not shown";
  int row = 0, column = 0;
  // CellAt has to undo CellArea: the middle of a cell leads back to the same row and column.
  ASSERT_TRUE(view_->CellAt(Centre(3, 4), row, column));
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 4);
  // The seven columns with a width take 700 pixels at 96 dots per inch, so x = 760 lies to their
  // right.
  Resize(800, 200);  // wider than the columns
  EXPECT_EQ(Drawn(760, 50), model_.colours.emptyArea) << "the area outside the cells";
}

TEST_F(GridViewTest, DrawsColoursPicturesAndMergedCells) {
  model_.Cell(3, 2).backColour = kNavy;
  model_.Cell(3, 2).picture = "Chk_Ok";
  model_.Cell(4, 2).backColour = kNavy;
  model_.Cell(4, 2).picture = "Chk_No";
  model_.Cell(3, 3).backColour = kYellow;
  model_.merging = ui::MergeMode::Free;
  model_.SetMergesRow(1, true);
  model_.SetText(1, 2, "Empresa");
  model_.SetText(1, 3, "Empresa");
  view_->ModelChanged();

  const RECT check = view_->CellArea(3, 2);
  EXPECT_EQ(Drawn(check.left + 2, check.top + 2), kNavy) << "the cell's own background around its picture";
  EXPECT_EQ(Drawn(Centre(3, 3).x - 30, check.top + 3), kYellow);
  // The pictures: a box of the window colour, ticked or empty.
  auto darkInside = [&](int row) {
    // Counts dark pixels in a square of 7 by 7 around the middle, which lies within the 13-pixel
    // picture. It must not reach past it: darkness is judged by the red part alone, and the navy
    // around the box has a red of 0, so it would count as part of the tick.
    const POINT centre = Centre(row, 2);
    int dark = 0;
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy) dark += GetRValue(Drawn(centre.x + dx, centre.y + dy)) < 100 ? 1 : 0;
    return dark;
  };
  EXPECT_GT(darkInside(3), 3) << "Chk_Ok shows a tick";
  EXPECT_EQ(darkInside(4), 0) << "Chk_No is an empty box";
  EXPECT_EQ(Drawn(Centre(4, 2).x, Centre(4, 2).y), GetSysColor(COLOR_WINDOW));
  // A merged heading is one cell: no line where the columns meet, as there is in a data row.
  const RECT merged = view_->CellArea(1, 2);
  EXPECT_EQ(merged.right - merged.left, 2 * Px(1500));
  // The last pixel column of column 2, where a data row has its grid line. The merged heading
  // starts in column 2 and runs on through column 3, so the same x falls inside it.
  const int border = view_->CellArea(3, 2).right - 1;
  EXPECT_EQ(Drawn(border, merged.top + 1), model_.colours.fixedBack);
  EXPECT_EQ(Drawn(border, view_->CellArea(5, 2).top + 2), model_.colours.gridLines);
}

TEST_F(GridViewTest, ScrollsByTheTopRowWithinTheRowsThereAre) {
  const int before = model_.TopRow();
  SendMessageW(view_->handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(model_.TopRow(), before + 1);
  SendMessageW(view_->handle(), WM_VSCROLL, SB_BOTTOM, 0);
  const int last = model_.TopRow();
  // SB_BOTTOM has to stop at a top row that leaves row 19 whole at the bottom. Asking for row 19
  // as the top row would leave empty space below it, so the view holds it back to the same row.
  RECT lastRow = view_->CellArea(19, 2);
  RECT client;
  GetClientRect(view_->handle(), &client);
  EXPECT_LE(lastRow.bottom, client.bottom) << "the last row is shown whole";
  view_->SetTopRow(19);
  EXPECT_EQ(model_.TopRow(), last) << "no further than the last rows allow";
  // The 19 rows with a height take 380 pixels at 96 dots per inch, so nothing is left to scroll.
  Resize(400, 2000);  // every row fits: back to the first one
  EXPECT_EQ(model_.TopRow(), 2);
  SCROLLINFO info = {sizeof info, SIF_ALL};
  // Passes when the window has no scroll information or when the range fits in one page. The page
  // size is unsigned and is cast so that both sides compare as signed numbers.
  EXPECT_FALSE(GetScrollInfo(view_->handle(), SB_VERT, &info) && info.nMax - info.nMin + 1 > static_cast<int>(info.nPage));
}

TEST_F(GridViewTest, MouseAndKeysMoveTheCurrentCellAndRaiseTheEvents) {
  Click(Centre(4, 3));
  EXPECT_EQ(model_.CurrentRow(), 4);
  EXPECT_EQ(model_.CurrentColumn(), 3);
  EXPECT_EQ(clicks_, 1);
  Click(Centre(4, 3));  // the same cell again: a click, no cell entered
  EXPECT_EQ(clicks_, 2);
  Click(Centre(1, 3));  // a heading is no cell to work on
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(model_.CurrentRow(), 4);
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_HOME, 0);
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_UP, 0);
  // The first click enters 4, 3; the second one and the heading add nothing. Down, Right, Home and
  // Up then add one entry each, Home going to column 2, the first after the fixed ones.
  EXPECT_EQ(entered_, (std::vector<std::pair<int, int>>{{4, 3}, {5, 3}, {5, 4}, {5, 2}, {4, 2}}));
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_END, 0);  // the last column, scrolled into view
  EXPECT_EQ(model_.CurrentColumn(), 7);
  const RECT last = view_->CellArea(4, 7);
  EXPECT_FALSE(IsRectEmpty(&last));
  // At 96 dots per inch the columns need 700 pixels and the window has 400, so column 7 can be
  // shown only by scrolling sideways.
  EXPECT_GT(view_->LeftColumn(), 2);
  // Shift extends the selection from the current cell.
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_HOME, 0);
  // Home has brought the current cell back to 4, 2 and the first columns back into view, without
  // which cell 6, 3 would have no area to click. The current cell is the fixed corner of the block
  // and does not move.
  Click(Centre(6, 3), MK_SHIFT);
  EXPECT_EQ(model_.Selection(), (ui::CellBlock{4, 2, 6, 3}));
  EXPECT_EQ(model_.CurrentRow(), 4);
}

TEST_F(GridViewTest, SpaceClicksTheCurrentCell) {
  Click(Centre(4, 3));
  ASSERT_EQ(clicks_, 1);
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(clicks_, 2);
  EXPECT_EQ(model_.CurrentRow(), 4) << "the current cell stays";
  EXPECT_EQ(model_.CurrentColumn(), 3);
  // Set through the model, because a click cannot bring the current cell to a heading.
  model_.SetCurrentRow(1);  // a heading is no cell to work on
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(clicks_, 2);
}

TEST_F(GridViewTest, DraggingAHeadingBorderResizesItsColumn) {
  const RECT heading = view_->CellArea(1, 2);
  const int y = (heading.top + heading.bottom) / 2;
  // The right edge of a RECT is the first pixel after it, so the press falls just beyond the
  // heading and still has to grab the border of column 2.
  SendMessageW(view_->handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(heading.right, y));
  SendMessageW(view_->handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(heading.right + 20, y));
  SendMessageW(view_->handle(), WM_LBUTTONUP, 0, MAKELPARAM(heading.right + 20, y));
  // Compared in pixels, since the pointer moves in whole pixels while the model keeps twips.
  EXPECT_EQ(ui::TwipsToPixelsX(model_.ColumnWidth(2)), Px(1500) + 20);
  EXPECT_EQ(clicks_, 0);
  // At the left edge only hidden columns end: nothing to grab.
  SendMessageW(view_->handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, y));
  SendMessageW(view_->handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, y));
  SendMessageW(view_->handle(), WM_LBUTTONUP, 0, MAKELPARAM(40, y));
  EXPECT_EQ(model_.ColumnWidth(0), 0);
}

TEST_F(GridViewTest, KeysAndClicksPassOverSkippedColumns) {
  model_.SetColumnSkipped(3, true);
  Click(Centre(4, 2));
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(model_.CurrentColumn(), 4);
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(model_.CurrentColumn(), 2);
  // The whole click is dropped, its row too: the current cell stays in row 4 and the count stays
  // at the one click made before.
  Click(Centre(5, 3));
  EXPECT_EQ(model_.CurrentRow(), 4) << "a click on a skipped column moves nothing";
  EXPECT_EQ(model_.CurrentColumn(), 2);
  EXPECT_EQ(clicks_, 1);
  model_.SetColumnSkipped(2, true);
  // The current column, 2, is itself skipped by now, and so is 3; Home passes over both.
  SendMessageW(view_->handle(), WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(model_.CurrentColumn(), 4) << "the first column the user can make current";
}

TEST_F(GridViewTest, ACutTextShowsWholeInATooltipAndADoubleClickFitsItsColumn) {
  const std::string whole = "Abarrotes La Esperanza del Norte y del Sur, Sociedad Anónima de Capital Variable";
  model_.SetText(5, 3, whole);
  model_.SetText(6, 3, "Corta");
  view_->ModelChanged();
  EXPECT_TRUE(view_->TextIsCut(5, 3));
  EXPECT_FALSE(view_->TextIsCut(6, 3));

  // The pointer rests on the short text, then on the long one, then leaves the grid.
  auto restOn = [&](int row, int column) {
    SendMessageW(view_->handle(), WM_MOUSEMOVE, 0, MAKELPARAM(Centre(row, column).x, Centre(row, column).y));
    // The tip comes after the system's hover time: wait for it, or for twice that.
    UINT rest = 400;
    // If the system does not answer, rest keeps its 400 milliseconds, which makes the limit 1300.
    SystemParametersInfoW(SPI_GETMOUSEHOVERTIME, 0, &rest, 0);
    const DWORD until = GetTickCount() + 2 * rest + 500;
    // The loop ends as soon as a tip shows, so a long text costs just the hover time, while a
    // short one waits out the full limit to show that no tip comes. Events have to be handled in
    // between, or the tip could not appear.
    while (ShownTips().empty() && GetTickCount() < until) {
      ui::ProcessPendingEvents();
      Sleep(20);
    }
  };
  restOn(6, 3);
  EXPECT_TRUE(ShownTips().empty()) << "a whole text needs no tooltip";
  restOn(5, 3);
  EXPECT_EQ(ShownTips(), std::vector<std::string>{whole});
  // Sent without waiting: the old tip has to be gone when the move has been handled, not after
  // another hover time.
  SendMessageW(view_->handle(), WM_MOUSEMOVE, 0, MAKELPARAM(Centre(6, 3).x, Centre(6, 3).y));
  EXPECT_TRUE(ShownTips().empty()) << "another cell: the tip goes";
  restOn(5, 3);
  EXPECT_EQ(ShownTips(), std::vector<std::string>{whole}) << "and comes again";
  SendMessageW(view_->handle(), WM_MOUSEMOVE, 0, MAKELPARAM(395, 195));  // beyond the cells
  EXPECT_TRUE(ShownTips().empty());

  // A double click on the heading border at the column's right edge fits it to its widest text.
  const RECT heading = view_->CellArea(1, 3);
  const LPARAM border = MAKELPARAM(heading.right, (heading.top + heading.bottom) / 2);
  // Windows sends a double click as press, release, double click, release. The first press grabs
  // the border as for a drag, but without a move in between it must not report a resize, so column
  // 3 is logged once.
  SendMessageW(view_->handle(), WM_LBUTTONDOWN, MK_LBUTTON, border);
  SendMessageW(view_->handle(), WM_LBUTTONUP, 0, border);
  SendMessageW(view_->handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, border);
  SendMessageW(view_->handle(), WM_LBUTTONUP, 0, border);
  EXPECT_EQ(model_.ColumnWidth(3), view_->ContentWidth(3));
  EXPECT_GT(model_.ColumnWidth(3), 1500);
  EXPECT_FALSE(view_->TextIsCut(5, 3));
  EXPECT_EQ(resized_, std::vector<int>{3}) << "the double click; the click before it changed nothing";
  EXPECT_EQ(clicks_, 0) << "no cell was clicked";
  // A double click on a cell is a second click.
  SendMessageW(view_->handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Centre(6, 2).x, Centre(6, 2).y));
  SendMessageW(view_->handle(), WM_LBUTTONUP, 0, MAKELPARAM(Centre(6, 2).x, Centre(6, 2).y));
  SendMessageW(view_->handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(Centre(6, 2).x, Centre(6, 2).y));
  SendMessageW(view_->handle(), WM_LBUTTONUP, 0, MAKELPARAM(Centre(6, 2).x, Centre(6, 2).y));
  // The press counts as the first click and WM_LBUTTONDBLCLK, which takes the place of a second
  // press, as the second.
  EXPECT_EQ(clicks_, 2);
}

TEST_F(GridViewTest, TellsWhereItDrawsACellByMessage) {
  RECT area = {};
  // The row goes in the low word and the column in the high one, and the answer is written to the
  // RECT behind lParam. The result tells whether the cell is shown.
  EXPECT_TRUE(SendMessageW(view_->handle(), ui::kGridGetCellArea, MAKEWPARAM(3, 4), reinterpret_cast<LPARAM>(&area)));
  const RECT drawn = view_->CellArea(3, 4);
  EXPECT_TRUE(EqualRect(&area, &drawn));
  EXPECT_FALSE(SendMessageW(view_->handle(), ui::kGridGetCellArea, MAKEWPARAM(3, 0), reinterpret_cast<LPARAM>(&area)))
      << "a hidden column is not shown";
}

TEST_F(GridViewTest, ABoldTextThatFitsOnlyInTheRegularWeightIsShownWhole) {
  model_.SetText(5, 3, "Abarrotes La Esperanza, S.A. de C.V.");
  // Has to come before the bold flag is set: ContentWidth measures the text in its present weight,
  // and afterwards it would give room for the bold one.
  model_.SetColumnWidth(3, view_->ContentWidth(3));  // just room for the regular weight
  model_.Cell(5, 3).bold = true;                      // as a highlight makes it
  view_->ModelChanged();
  EXPECT_FALSE(view_->TextIsCut(5, 3)) << "drawn regular, whole";
  // Takes off the twips of one pixel, plus one for the fraction the cast drops, so the column
  // loses at least a full pixel. TextIsCut sees the new width without a ModelChanged.
  model_.SetColumnWidth(3, model_.ColumnWidth(3) - static_cast<int>(ui::TwipsPerPixelX()) - 1);
  EXPECT_TRUE(view_->TextIsCut(5, 3)) << "a pixel less: cut in either weight";
  model_.SetColumnWidth(3, view_->ContentWidth(3));  // measured bold now
  EXPECT_FALSE(view_->TextIsCut(5, 3));
}

}  // namespace
