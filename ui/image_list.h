// Image lists whose pictures are found by text keys, as the windows' designs name them
// ("Chk_Ok", "Chk_No"), and the pictures the system itself draws for them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/gdi_object.h"

namespace ui {

class ImageList {
 public:
  // Pictures of width x height pixels.
  ImageList(int width, int height);
  ~ImageList();
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  // Adds a copy of the bitmap under the key; false when the system refuses.
  bool Add(const std::string& key, HBITMAP picture);
  // Draws the picture with its top-left corner at (x, y); false when no picture has the key
  // (letter case ignored).
  bool Draw(HDC dc, const std::string& key, int x, int y) const;
  bool Has(const std::string& key) const { return IndexOf(key) >= 0; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int IndexOf(const std::string& key) const;

  HIMAGELIST list_ = nullptr;
  std::vector<std::string> keys_;
  int width_, height_;
};

// A check box of size x size pixels as the system draws one, ticked or empty.
GdiObject CheckBoxPicture(bool ticked, int size);

}  // namespace ui
