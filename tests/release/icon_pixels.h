// An icon as drawn on a white square, for comparing icons by what they show.
#pragma once

#include <windows.h>

#include <vector>

struct IconPixels {
  int size = 0;
  std::vector<COLORREF> colours;  // row by row, top row first

  // Pixels that are not the white ground.
  int Covered() const;
  bool operator==(const IconPixels&) const = default;
};

// The icon drawn at size x size on white.
IconPixels DrawIcon(HICON icon, int size);

// Width in pixels of the icon's image; 0 when it cannot be read.
int IconWidth(HICON icon);
