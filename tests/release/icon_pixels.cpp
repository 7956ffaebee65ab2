/*
 * Renders an icon into a 32-bit memory bitmap over a plain ground and copies the pixels out as
 * COLORREF values. Opacity is worked out by comparing two such renderings, while the width comes
 * from the icon's own bitmaps.
 */
#include "tests/release/icon_pixels.h"

IconPixels DrawIcon(HICON icon, int size, COLORREF ground) {
  IconPixels pixels;
  pixels.size = size;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC canvas = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(canvas, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    DeleteDC(canvas);
    // The size is set but there are no colours, so OpaquePixels counts 0.
    return pixels;
  }
  HGDIOBJ old = SelectObject(canvas, bitmap);
  RECT all = {0, 0, size, size};
  HBRUSH brush = CreateSolidBrush(ground);
  FillRect(canvas, &all, brush);
  DeleteObject(brush);
  DrawIconEx(canvas, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  // GDI may batch drawing calls; they must be finished before the bitmap's memory is read
  // directly.
  GdiFlush();
  const auto* bgra = static_cast<const unsigned char*>(bits);
  for (int i = 0; i < size * size; ++i) pixels.colours.push_back(RGB(bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4]));
  SelectObject(canvas, old);
  DeleteObject(bitmap);
  DeleteDC(canvas);
  return pixels;
}

int OpaquePixels(HICON icon, int size) {
  const IconPixels onWhite = DrawIcon(icon, size, RGB(255, 255, 255));
  const IconPixels onBlack = DrawIcon(icon, size, RGB(0, 0, 0));
  int opaque = 0;
  for (size_t i = 0; i < onWhite.colours.size() && i < onBlack.colours.size(); ++i) {
    // A clear pixel shows 255 on one ground and 0 on the other, so it differs.
    if (onWhite.colours[i] == onBlack.colours[i]) ++opaque;
  }
  return opaque;
}

int IconWidth(HICON icon) {
  ICONINFO info = {};
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap = {};
  // A monochrome icon has no colour bitmap, only the mask.
  const int width = GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap) ? bitmap.bmWidth : 0;
  // GetIconInfo creates both bitmaps for the caller, who must delete them.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return width;
}
