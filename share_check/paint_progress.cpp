#include <cmath>

#include "share_check/modRedXP.h"
#include "ui/picture_box.h"

namespace {

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The caption stands this much above the middle, in twips.
constexpr double kCaptionLift = 50;

}  // namespace

void PaintProgress(ui::PictureBox& box, float fraction, const std::string& label, bool final) {
  box.SetForeColor(kNavy);
  box.SetBackColor(kWhite);

  int percentage = static_cast<int>(std::floor(fraction * 100 + 0.5));
  if (!final && percentage == 0) percentage = 1;
  if (!final && percentage == 100) percentage = 99;
  const std::string caption = label.empty() ? std::to_string(percentage) + "%" : label;

  const double w = std::round(box.TextWidth(caption));
  const double h = std::round(box.TextHeight(caption));
  // Halves round to even.
  const double x = std::nearbyint(box.ScaleWidth() / 2 - w / 2);
  const double y = std::nearbyint(box.ScaleHeight() / 2 - h / 2);

  box.SetDrawMode(R2_COPYPEN);
  box.FillArea(x, y, x + w, y + h, box.BackColor());
  box.Print(x, y - kCaptionLift, caption);

  // Each pixel becomes the inverse of (pen XOR pixel): under navy the white ground turns navy
  // and the navy caption white; a white fill leaves every pixel as it was.
  box.SetDrawMode(R2_NOTXORPEN);
  if (fraction > 0) {
    box.FillArea(0, 0, fraction * box.ScaleWidth(), box.ScaleHeight(), box.ForeColor());
  } else {
    box.FillArea(0, 0, box.ScaleWidth(), box.ScaleHeight(), box.BackColor());
  }

  box.Refresh();
  ui::RefreshWindow(box.parent());
}
