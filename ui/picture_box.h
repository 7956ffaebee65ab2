// A picture box with persistent drawing: everything is drawn into a bitmap of the box's inner
// size, which repaints the box whenever Windows asks (another window moved away, the window
// shown again). Places and sizes are in twips, the box's scale.
#pragma once

#include <windows.h>

#include <string>

#include "ui/fonts.h"
#include "ui/gdi_object.h"
#include "ui/window.h"

namespace ui {

struct PictureBoxDesign {
  double left = 0, top = 0, width = 0, height = 0;  // twips, outer size, in the parent's area
  FontChoice font;
};

class PictureBox : public Window {
 public:
  PictureBox(HWND parent, int id, const PictureBoxDesign& design);
  ~PictureBox() override;

  // Inner size (the drawing area) in twips.
  double ScaleWidth() const;
  double ScaleHeight() const;

  COLORREF ForeColor() const { return foreColor_; }
  void SetForeColor(COLORREF colour) { foreColor_ = colour; }
  COLORREF BackColor() const { return backColor_; }
  // Also clears the whole drawing to the new colour.
  void SetBackColor(COLORREF colour);
  // Raster operation of the fills (R2_COPYPEN, R2_NOTXORPEN, ...).
  void SetDrawMode(int mode);

  // Size of the text in the box's font, in twips.
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;

  // Fills the area from (x1, y1) up to (x2, y2), right and bottom edges excluded, with the
  // colour combined through the drawing mode.
  void FillArea(double x1, double y1, double x2, double y2, COLORREF colour);
  // Prints the text with its top-left corner at (x, y) in the foreground colour; the ground
  // around the letters stays as it is.
  void Print(double x, double y, const std::string& text);

  // The drawing's pixel at (x, y) in pixels; for checks.
  COLORREF PixelAt(int x, int y) const;
  HWND parent() const;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  MemoryDc canvas_;
  GdiObject bitmap_;
  GdiObject font_;
  HGDIOBJ originalBitmap_ = nullptr;
  HGDIOBJ originalFont_ = nullptr;
  int widthPixels_ = 0;
  int heightPixels_ = 0;
  COLORREF foreColor_ = GetSysColor(COLOR_BTNTEXT);
  COLORREF backColor_ = GetSysColor(COLOR_BTNFACE);
};

}  // namespace ui
