// Fonts named as the windows' designs name them: a face, a size in points and boldness.
#pragma once

#include <string>

#include "ui/gdi_object.h"

namespace ui {

struct FontSpec {
  std::string face;
  double points = 8.25;
  bool bold = false;
};

// A font of the given spec at the screen's resolution (its height rounded to whole pixels).
GdiObject CreateFontOf(const FontSpec& spec);

}  // namespace ui
