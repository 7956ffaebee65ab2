#include "ui/fonts.h"

#include <cmath>

#include "base/text.h"

namespace ui {

GdiObject CreateFontOf(const FontChoice& choice) {
  const int dotsPerInch = GetDeviceCaps(WindowDc().get(), LOGPIXELSY);
  // A negative height asks for the character height, which is what a point size measures.
  const int height = -static_cast<int>(std::lround(choice.points * dotsPerInch / 72.0));
  LOGFONTW font = {};
  font.lfHeight = height;
  font.lfWeight = choice.bold ? FW_BOLD : FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  std::wstring face = Widen(choice.face);
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return GdiObject(CreateFontIndirectW(&font));
}

}  // namespace ui
