// Fonts named as the windows' designs name them: a face, a size in points and boldness.
#pragma once

#include <string>

#include "ui/gdi_object.h"

namespace ui {

struct FontChoice {
  std::string face;
  double points = 8.25;
  bool bold = false;
};

// The chosen font at the screen's resolution (its height rounded to whole pixels).
GdiObject CreateFontOf(const FontChoice& choice);

}  // namespace ui
