/*
 * Turns a button into one with a picture above its caption. GivePicture stores the choice as a
 * window property and makes the button owner-drawn, so that its parent is asked to draw it through
 * a DRAWITEMSTRUCT. DrawPictureButton takes that structure, reads the property back and paints the
 * face, picture, caption and focus frame in that order, each over the one before. It returns
 * false, having drawn nothing, for an item that is no button or has no stored picture.
 */
#include "ui/picture_button.h"

#include <cstdint>
#include <vector>

#include "ui/gdi_object.h"

namespace ui {
namespace {

constexpr const wchar_t* kPicture = L"TslButtonPicture";
// Marks a stored picture, so that the first one is told apart from none.
constexpr uintptr_t kPresent = uintptr_t{1} << 16;
// The pictures are drawn in a square of this many pixels.
constexpr int kSize = 32;
constexpr int kGap = 4;  // between the picture and the caption

void DrawLines(HDC dc, COLORREF colour, int width, const std::vector<POINT>& points) {
  GdiObject pen(CreatePen(PS_SOLID, width, colour));
  SelectedObject selected(dc, pen.get());
  Polyline(dc, points.data(), static_cast<int>(points.size()));
}

void DrawShape(HDC dc, COLORREF outline, COLORREF fill, const std::vector<POINT>& points) {
  GdiObject pen(CreatePen(PS_SOLID, 1, outline));
  GdiObject brush(CreateSolidBrush(fill));
  SelectedObject selectedPen(dc, pen.get());
  SelectedObject selectedBrush(dc, brush.get());
  Polygon(dc, points.data(), static_cast<int>(points.size()));
}

// The picture with its top-left corner at (x, y); greyed when the button is disabled.
void DrawPicture(HDC dc, ButtonPicture picture, int x, int y, bool disabled) {
  // Shapes are given in the picture's own square, from its top-left corner, and moved to (x, y)
  // here.
  auto at = [&](int px, int py) { return POINT{x + px, y + py}; };
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  switch (picture) {
    case ButtonPicture::Tick:
      DrawLines(dc, disabled ? grey : RGB(0, 128, 0), 5, {at(6, 17), at(13, 25), at(27, 8)});
      break;
    case ButtonPicture::Cross:
      DrawLines(dc, disabled ? grey : RGB(192, 0, 0), 5, {at(8, 8), at(24, 24)});
      DrawLines(dc, disabled ? grey : RGB(192, 0, 0), 5, {at(24, 8), at(8, 24)});
      break;
    case ButtonPicture::Folder: {
      const COLORREF outline = disabled ? grey : RGB(128, 96, 0);
      // The back of the folder with its tab comes first, since the open front drawn next covers
      // its lower part. When disabled, both are filled with the button's face colour and only the
      // grey outlines show.
      DrawShape(dc, outline, disabled ? GetSysColor(COLOR_BTNFACE) : RGB(240, 200, 80),
                {at(3, 7), at(12, 7), at(15, 10), at(29, 10), at(29, 26), at(3, 26)});
      DrawShape(dc, outline, disabled ? GetSysColor(COLOR_BTNFACE) : RGB(255, 224, 120),
                {at(3, 26), at(7, 14), at(31, 14), at(29, 26)});
      break;
    }
  }
}

}  // namespace

void GivePicture(HWND button, ButtonPicture picture) {
  // A picture with the value 2 is stored as 0x10002, and clearing kPresent gives 2 again. The
  // enumeration's values must therefore stay below 0x10000.
  SetPropW(button, kPicture, reinterpret_cast<HANDLE>(kPresent | static_cast<uintptr_t>(picture)));
  // The new style also asks for a redraw, so the property is stored before it.
  SendMessageW(button, BM_SETSTYLE, BS_OWNERDRAW, TRUE);
}

bool DrawPictureButton(const DRAWITEMSTRUCT& item) {
  const uintptr_t stored = reinterpret_cast<uintptr_t>(GetPropW(item.hwndItem, kPicture));
  if (item.CtlType != ODT_BUTTON || !(stored & kPresent)) return false;
  const auto picture = static_cast<ButtonPicture>(stored & ~kPresent);
  const bool pushed = item.itemState & ODS_SELECTED;
  const bool disabled = item.itemState & ODS_DISABLED;
  HDC dc = item.hDC;
  // Selected before the caption is measured, so that measuring and drawing use the same font.
  SelectedObject font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
  RECT area = item.rcItem;
  DrawFrameControl(dc, &area, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  // A pressed button moves its picture and caption one pixel right and down.
  const int shift = pushed ? 1 : 0;

  wchar_t caption[128] = {};
  GetWindowTextW(item.hwndItem, caption, 128);
  // An "&" underlines the access letter after it, unless the system hides them until Alt is pressed.
  const UINT prefix = (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
  RECT text = area;
  // DT_CALCRECT draws nothing: it sets the rectangle to the size of the wrapped caption, of which
  // only the height is used.
  DrawTextW(dc, caption, -1, &text, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | prefix);
  const int textHeight = text.bottom - text.top;
  // Centres picture, gap and caption as one block. In a button 100 pixels high with a caption of
  // 16, top is (100 - 32 - 4 - 16) / 2 = 24; the caption then runs from 60 to 76, leaving 24 below
  // as well.
  const int top = area.top + (area.bottom - area.top - kSize - kGap - textHeight) / 2 + shift;
  DrawPicture(dc, picture, area.left + (area.right - area.left - kSize) / 2 + shift, top, disabled);

  text = {area.left + 2 + shift, top + kSize + kGap, area.right - 2 + shift, top + kSize + kGap + textHeight};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_WORDBREAK | prefix);

  if (item.itemState & ODS_FOCUS) {
    RECT focus = area;
    InflateRect(&focus, -4, -4);
    DrawFocusRect(dc, &focus);
  }
  return true;
}

}  // namespace ui
