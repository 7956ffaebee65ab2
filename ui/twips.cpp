/*
 * Converts twips and 96-dpi sizes to pixels, reading the screen's resolution on each call.
 */
#include "ui/twips.h"

#include <windows.h>

#include <cmath>

#include "ui/gdi_object.h"

namespace ui {
namespace {

constexpr double kTwipsPerInch = 1440.0;

int ScreenDotsPerInch(int axis) {
  const int dots = GetDeviceCaps(WindowDc().get(), axis);
  // The fallback also keeps the divisors below from being zero.
  return dots > 0 ? dots : 96;
}

}  // namespace

double TwipsPerPixelX() { return kTwipsPerInch / ScreenDotsPerInch(LOGPIXELSX); }
double TwipsPerPixelY() { return kTwipsPerInch / ScreenDotsPerInch(LOGPIXELSY); }

int TwipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int TwipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

// At 120 dots per inch, 16 pixels become 16 * 120 / 96 = 20.
int ScaledPixels(int pixelsAt96) { return MulDiv(pixelsAt96, ScreenDotsPerInch(LOGPIXELSX), 96); }

}  // namespace ui
