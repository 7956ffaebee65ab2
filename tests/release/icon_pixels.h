// An icon as drawn on a square of one colour, for comparing icons by what they show.
#pragma once

#include <windows.h>

#include <vector>

struct IconPixels {
  int size = 0;
  std::vector<COLORREF> colours;  // row by row, top row first

  bool operator==(const IconPixels&) const = default;
};

// The icon drawn at size x size on the ground colour.
IconPixels DrawIcon(HICON icon, int size, COLORREF ground = RGB(255, 255, 255));

// Pixels of the icon that hide the ground: the same on white and on black.
int OpaquePixels(HICON icon, int size);

// Width in pixels of the icon's image; 0 when it cannot be read.
int IconWidth(HICON icon);
