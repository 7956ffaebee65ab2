/*
 * Draws into a bitmap held by a memory device context and copies that bitmap to the window or to a
 * given device context when Windows asks for the contents. The constructor creates the window
 * first, because the bitmap takes its size from the client area. Drawing and measuring share that
 * one context, so the font, drawing mode and background mode set there stay in force from one call
 * to the next.
 */
#include "ui/picture_box.h"

#include "base/text.h"
#include "ui/twips.h"

namespace ui {

PictureBox::PictureBox(HWND parent, int id, const PictureBoxDesign& design) {
  WindowCreateArgs args;
  args.className = L"TslPictureBox";
  args.style = WS_CHILD | WS_VISIBLE;
  args.exStyle = WS_EX_CLIENTEDGE;  // the sunken single border of a picture box
  args.x = TwipsToPixelsX(design.left);
  args.y = TwipsToPixelsY(design.top);
  args.width = TwipsToPixelsX(design.width);
  args.height = TwipsToPixelsY(design.height);
  args.parent = parent;
  args.id = id;
  Create(args);

  // The sunken edge takes part of the designed size, so the drawing area is read back from the
  // window. A client rectangle starts at (0, 0), which makes right and bottom its width and
  // height.
  RECT inner;
  GetClientRect(handle(), &inner);
  widthPixels_ = inner.right;
  heightPixels_ = inner.bottom;
  {
    const WindowDc screen(handle());
    canvas_.Reset(screen.get());
    // Made from the window's context, not from canvas_: a new memory context holds a monochrome
    // bitmap, and one compatible with it would have no colours.
    bitmap_.Reset(CreateCompatibleBitmap(screen.get(), widthPixels_, heightPixels_));
  }
  originalBitmap_ = SelectObject(canvas_.get(), bitmap_.get());
  font_ = CreateFontOf(design.font);
  originalFont_ = SelectObject(canvas_.get(), font_.get());
  SetBkMode(canvas_.get(), TRANSPARENT);
  // Needs the bitmap already selected, as it fills the whole of it with the first background.
  SetBackColor(backColor_);
}

PictureBox::~PictureBox() {
  // The window goes while the canvas and font its messages use still exist. Putting the original
  // objects back then frees bitmap_ and font_ from the canvas before they are released.
  Destroy();
  SelectObject(canvas_.get(), originalFont_);
  SelectObject(canvas_.get(), originalBitmap_);
}

double PictureBox::ScaleWidth() const { return widthPixels_ * TwipsPerPixelX(); }
double PictureBox::ScaleHeight() const { return heightPixels_ * TwipsPerPixelY(); }

void PictureBox::SetBackColor(COLORREF colour) {
  backColor_ = colour;
  // Under a mode such as R2_NOTXORPEN the fill would mix with the old drawing, so the clearing
  // copies plainly and the caller's mode returns afterwards.
  const int mode = SetROP2(canvas_.get(), R2_COPYPEN);
  FillArea(0, 0, ScaleWidth(), ScaleHeight(), colour);
  SetROP2(canvas_.get(), mode);
}

void PictureBox::SetDrawMode(int mode) { SetROP2(canvas_.get(), mode); }

double PictureBox::TextWidth(const std::string& text) const {
  const std::wstring wide = Widen(text);
  SIZE size = {};
  GetTextExtentPoint32W(canvas_.get(), wide.c_str(), static_cast<int>(wide.size()), &size);
  return size.cx * TwipsPerPixelX();
}

// Taken from the font's metrics, so it is the height of one line whatever the text, even an empty
// one.
double PictureBox::TextHeight(const std::string&) const {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(canvas_.get(), &metrics);
  return metrics.tmHeight * TwipsPerPixelY();
}

// At 15 twips to the pixel, a fill from 0 to 150 covers pixels 0 to 9. Under R2_NOTXORPEN,
// repeating the same fill brings back what was there before.
void PictureBox::FillArea(double x1, double y1, double x2, double y2, COLORREF colour) {
  // Rectangle, unlike FillRect, goes through the drawing mode.
  GdiObject pen(CreatePen(PS_SOLID, 1, colour));
  // Rectangle draws its border with the pen and the inside with the brush; both have the same
  // colour, so no frame shows.
  GdiObject brush(CreateSolidBrush(colour));
  SelectedObject usePen(canvas_.get(), pen.get());
  SelectedObject useBrush(canvas_.get(), brush.get());
  Rectangle(canvas_.get(), TwipsToPixelsX(x1), TwipsToPixelsY(y1), TwipsToPixelsX(x2), TwipsToPixelsY(y2));
}

void PictureBox::Print(double x, double y, const std::string& text) {
  const std::wstring wide = Widen(text);
  // SetForeColor only stores the colour, so it reaches the canvas here.
  SetTextColor(canvas_.get(), foreColor_);
  TextOutW(canvas_.get(), TwipsToPixelsX(x), TwipsToPixelsY(y), wide.c_str(), static_cast<int>(wide.size()));
}

COLORREF PictureBox::PixelAt(int x, int y) const { return GetPixel(canvas_.get(), x, y); }

HWND PictureBox::parent() const { return handle() ? GetParent(handle()) : nullptr; }

LRESULT PictureBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the drawing covers the whole area
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(handle(), &paint);
      BitBlt(dc, 0, 0, widthPixels_, heightPixels_, canvas_.get(), 0, 0, SRCCOPY);
      EndPaint(handle(), &paint);
      return 0;
    }
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_.get());
    case WM_PRINTCLIENT:
      BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, widthPixels_, heightPixels_, canvas_.get(), 0, 0, SRCCOPY);
      return 0;
  }
  return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace ui
