// Pixels read from the screen. Under Wine + Xvfb the screen holds what each window really
// painted; reading through another process's window DC (or PrintWindow) gives black there.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace uirobot {

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> colours;  // row by row, top row first

  COLORREF At(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
};

// The screen's pixels inside `screenRect`.
Pixels CaptureScreen(const RECT& screenRect);
// `icon` drawn at its own size at (0, 0) on a width x height area filled with `background`.
Pixels DrawIconOn(HICON icon, int width, int height, COLORREF background);
// Writes a 24-bit bottom-up BMP file.
bool WriteBmp(const std::wstring& path, const Pixels& pixels);

}  // namespace uirobot
