// The progress window frmIniciando and its bar, drawn by PaintProgress, on the screen.
#include <windows.h>

#include <gtest/gtest.h>

#include "share_check/frmIniciando.h"
#include "share_check/modRedXP.h"
#include "ui/pending_events.h"
#include "ui/twips.h"

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

// Pixels are stored row by row, so At reads index y * width + x: in a capture 506 wide, At(3, 2)
// is element 1015. Nothing checks the range, so callers must stay inside width and height. Two
// captures are equal only when size and every pixel match.
struct Capture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  size_t Count(COLORREF colour) const { return std::count(pixels.begin(), pixels.end(), colour); }
  bool operator==(const Capture&) const = default;
};

// What the screen shows in the area (screen coordinates).
Capture CaptureScreen(const RECT& area) {
  Capture capture;
  capture.width = area.right - area.left;
  capture.height = area.bottom - area.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, capture.width, capture.height);
  // The bitmap that was selected before is kept because GDI does not delete a bitmap while a
  // device context still holds it; it is selected back before DeleteObject.
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, capture.width, capture.height, screen, area.left, area.top, SRCCOPY);
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) capture.pixels.push_back(GetPixel(memory, x, y));
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return capture;
}

// The part of a child window's inner area that its parent's inner area shows, in screen coordinates.
RECT VisibleInnerArea(HWND child) {
  // Both rectangles are mapped to screen coordinates, each as two points, because they can only be
  // intersected in one common system. The clipping matters: the box reaches 11 + 32 = 43 pixels
  // below the top of the window's inner area, while the whole window, caption and frame included,
  // is only 55 high.
  RECT inner, holder;
  GetClientRect(child, &inner);
  MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&inner), 2);
  GetClientRect(GetParent(child), &holder);
  MapWindowPoints(GetParent(child), nullptr, reinterpret_cast<POINT*>(&holder), 2);
  RECT visible;
  IntersectRect(&visible, &inner, &holder);
  return visible;
}

// The whole drawing of the box, as it keeps it.
Capture Drawing(const ui::PictureBox& box) {
  Capture capture;
  // Adding 0.5 before the cast, which truncates, rounds to the nearest pixel: 505.9 gives 506, not
  // 505.
  capture.width = static_cast<int>(box.ScaleWidth() / ui::TwipsPerPixelX() + 0.5);
  capture.height = static_cast<int>(box.ScaleHeight() / ui::TwipsPerPixelY() + 0.5);
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) capture.pixels.push_back(box.PixelAt(x, y));
  }
  return capture;
}

// The test's own thread has to handle the paint messages, so one long sleep would not do: ten
// rounds of handling and pausing give the screen about 300 ms to catch up.
void LetWindowsPaint() {
  for (int i = 0; i < 10; ++i) {
    ui::ProcessPendingEvents();
    Sleep(30);
  }
}

// If the window has no font set, WM_GETFONT returns null and the structure stays zeroed, so a
// comparison with the expected face name fails instead of reading garbage.
LOGFONTW FontOf(HWND window) {
  LOGFONTW font = {};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

class ProgressWindow : public ::testing::Test {
 protected:
  frmIniciando window_;
};

TEST_F(ProgressWindow, FixedDialogFrameCentredWithItsDesignSizesAndFonts) {
  const HWND window = window_.handle();
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME; comparing with the whole mask keeps
  // a window with only one of them from passing.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  EXPECT_FALSE(IsWindowVisible(window)) << "created hidden";
  wchar_t title[16] = {};
  GetWindowTextW(window, title, 16);
  EXPECT_STREQ(title, L"#");

  RECT outer;
  GetWindowRect(window, &outer);
  // At 96 dots per inch a pixel is 15 twips: 7905 / 15 = 527 and 825 / 15 = 55. The box's sizes
  // below do not divide evenly and lose their fraction, as in 168 / 15 = 11.2, which gives 11.
  EXPECT_EQ(outer.right - outer.left, 527);  // 7905 twips
  EXPECT_EQ(outer.bottom - outer.top, 55);   // 825 twips
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 527) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 55) / 2);

  const HWND box = window_.picStatus().handle();
  RECT place;
  GetWindowRect(box, &place);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&place), 2);
  EXPECT_EQ(place.left, 11);                  // 168 twips
  EXPECT_EQ(place.top, 11);                   // 168 twips
  EXPECT_EQ(place.right - place.left, 506);   // 7592 twips
  EXPECT_EQ(place.bottom - place.top, 32);    // 484 twips

  struct {
    HWND window;
    // Points become pixels by 96 / 72: 8.25 gives 11 and 9.75 gives 13. The minus sign means
    // character height rather than cell height.
    LONG height;  // 8.25 and 9.75 points at 96 dots per inch
  } fonts[] = {{window, -11}, {box, -13}};
  for (const auto& f : fonts) {
    const LOGFONTW font = FontOf(f.window);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
    EXPECT_EQ(font.lfHeight, f.height);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
  }
}

TEST_F(ProgressWindow, FullBarIsNavyWithTheCaptionInWhiteAndSurvivesRepainting) {
  window_.SetTitle("Verificación de Compartición de Tessaline para Windows XP");
  // Painted while the window is still hidden, so the bar seen later must come from the drawing the
  // box kept.
  PaintProgress(window_.picStatus(), 1, "Validando", false);
  window_.Show();
  // The capture takes whatever is on top at that place of the screen, so the window has to be in
  // front.
  SetForegroundWindow(window_.handle());
  LetWindowsPaint();

  const RECT area = VisibleInnerArea(window_.picStatus().handle());
  const Capture shown = CaptureScreen(area);
  ASSERT_GT(shown.height, 10) << "the bar is visible";
  EXPECT_EQ(shown.At(0, 0), kNavy);
  // The last column is filled although the call was not marked final.
  EXPECT_EQ(shown.At(shown.width - 1, 0), kNavy);
  EXPECT_GT(shown.Count(kNavy), shown.pixels.size() * 8 / 10);
  // The caption: white letters in the middle of the bar, and nowhere else.
  EXPECT_GT(shown.Count(kWhite), 60u);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      // Only pure white counts, so letter edges blended by font smoothing are passed over. For a
      // visible width of 506, white may appear from column 169 to 336.
      if (shown.At(x, y) == kWhite) {
        ASSERT_GT(x, shown.width / 3) << "white at " << x << "," << y;
        ASSERT_LT(x, shown.width * 2 / 3) << "white at " << x << "," << y;
      }
    }
  }
  // Around the box the window shows its light grey.
  RECT holder;
  GetClientRect(window_.handle(), &holder);
  MapWindowPoints(window_.handle(), nullptr, reinterpret_cast<POINT*>(&holder), 2);
  EXPECT_EQ(CaptureScreen({holder.left + 2, holder.top + 2, holder.left + 4, holder.top + 4}).At(0, 0), kLightGrey);

  // Another window over the bar and gone again: the bar is drawn again as it was.
  HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"Static", L"", WS_POPUP | WS_VISIBLE, area.left - 20, area.top - 20,
                               shown.width + 40, shown.height + 40, nullptr, nullptr, nullptr, nullptr);
  LetWindowsPaint();
  // Without this check the comparison after the cover is gone would also pass if the bar had never
  // been hidden.
  EXPECT_NE(CaptureScreen(area), shown) << "the cover hides the bar";
  DestroyWindow(cover);
  LetWindowsPaint();
  EXPECT_EQ(CaptureScreen(area), shown);
}

TEST_F(ProgressWindow, EmptyLabelShowsThePercentage) {
  // An unfinished bar keeps its percentage between 1 and 99, so 0 shows 1% and 1 shows 99%; only a
  // final one shows 0% or 100%.
  struct {
    float fraction;
    bool final;
    const char* caption;
  } cases[] = {
      {0.5f, false, "50%"}, {0.255f, true, "26%"}, {0.0f, false, "1%"},
      {0.0f, true, "0%"},   {1.0f, false, "99%"},  {1.0f, true, "100%"},
  };
  ui::PictureBox& box = window_.picStatus();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    PaintProgress(box, c.fraction, "", c.final);
    // The caption is checked without reading any text: the drawing made with an empty label must
    // equal, pixel for pixel, the one made with the expected caption passed as label.
    const Capture drawn = Drawing(box);
    PaintProgress(box, c.fraction, c.caption, c.final);
    EXPECT_EQ(Drawing(box), drawn);
  }
}

TEST_F(ProgressWindow, FillCoversTheFractionOfTheBar) {
  ui::PictureBox& box = window_.picStatus();
  PaintProgress(box, 0.25f, "", true);
  Capture drawn = Drawing(box);
  // The first column not filled: for a width of 506, 126.5 + 0.5 gives 127, so column 126 is navy
  // and 127 white.
  const int edge = static_cast<int>(drawn.width * 0.25 + 0.5);
  EXPECT_EQ(drawn.At(edge - 1, 1), kNavy);
  EXPECT_EQ(drawn.At(edge, 1), kWhite);
  EXPECT_EQ(drawn.At(drawn.width - 1, drawn.height - 1), kWhite);

  // Nothing filled: a white bar with the caption in navy.
  PaintProgress(box, 0.0f, "Validando", true);
  drawn = Drawing(box);
  EXPECT_EQ(drawn.At(0, 0), kWhite);
  EXPECT_EQ(drawn.At(drawn.width - 1, drawn.height - 1), kWhite);
  // With nothing filled, navy can only come from the letters.
  EXPECT_GT(drawn.Count(kNavy), 60u);
}

}  // namespace
