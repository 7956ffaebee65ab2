/*
 * Holds pictures in one form, a COLORREF per pixel with the top row first, whether they come from
 * the screen or from an icon. Both sources paint into a temporary memory canvas and are read back
 * from it, so the results can be compared pixel by pixel. Writing a BMP file turns the rows over
 * and packs them to three bytes a pixel.
 */
#include "tools/uirobot/pixels.h"

#include "base/unique_handle.h"

namespace uirobot {

namespace {

// A memory DC with a bitmap of the screen's format selected into it.
class MemoryCanvas {
 public:
  MemoryCanvas(int width, int height) : width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryCanvas() {
    // A bitmap cannot be deleted while it is selected into a DC, so the old one is put back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;

  HDC dc() const { return dc_; }

  Pixels Read() const {
    Pixels pixels;
    pixels.width = width_;
    pixels.height = height_;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bgrx(static_cast<size_t>(width_) * height_);
    GetDIBits(dc_, bitmap_, 0, height_, bgrx.data(), &info, DIB_RGB_COLORS);
    pixels.colours.reserve(bgrx.size());
    // Each DWORD holds 0x00RRGGBB and a COLORREF 0x00BBGGRR, so red and blue change places:
    // 0x00FF8000 becomes 0x000080FF.
    for (DWORD value : bgrx) pixels.colours.push_back(RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF));
    return pixels;
  }

 private:
  int width_;
  int height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

}  // namespace

Pixels CaptureScreen(const RECT& screenRect) {
  int width = screenRect.right - screenRect.left;
  int height = screenRect.bottom - screenRect.top;
  // An empty or inverted rectangle gives a picture of width 0, which callers can test for.
  if (width <= 0 || height <= 0) return {};
  MemoryCanvas canvas(width, height);
  HDC screen = GetDC(nullptr);
  BitBlt(canvas.dc(), 0, 0, width, height, screen, screenRect.left, screenRect.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return canvas.Read();
}

Pixels DrawIconOn(HICON icon, int width, int height, COLORREF background) {
  MemoryCanvas canvas(width, height);
  HBRUSH brush = CreateSolidBrush(background);
  RECT all = {0, 0, width, height};
  FillRect(canvas.dc(), &all, brush);
  DeleteObject(brush);
  DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  return canvas.Read();
}

bool WriteBmp(const std::wstring& path, const Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) return false;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15, and 15 + 3 = 18 is cut
  // down to 16. The zero fill below supplies the padding.
  const size_t rowSize = (static_cast<size_t>(pixels.width) * 3 + 3) & ~size_t{3};
  std::vector<unsigned char> rows(rowSize * pixels.height, 0);
  for (int y = 0; y < pixels.height; ++y) {
    unsigned char* row = &rows[(pixels.height - 1 - y) * rowSize];  // bottom row first
    for (int x = 0; x < pixels.width; ++x) {
      COLORREF colour = pixels.At(x, y);
      row[x * 3] = GetBValue(colour);
      row[x * 3 + 1] = GetGValue(colour);
      row[x * 3 + 2] = GetRValue(colour);
    }
  }
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = pixels.width;
  info.biHeight = pixels.height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(rows.size());
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;

  UniqueHandle out(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!out.valid()) return false;
  DWORD written = 0;
  bool ok = WriteFile(out.get(), &file, sizeof file, &written, nullptr) &&
            WriteFile(out.get(), &info, sizeof info, &written, nullptr) &&
            WriteFile(out.get(), rows.data(), info.biSizeImage, &written, nullptr) && written == info.biSizeImage;
  // The file was opened without sharing, so it must be closed before a partly written one can be
  // deleted.
  out.Close();
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

}  // namespace uirobot
