/*
 * Pairs a system image list with a vector of keys in the same order, so a key's position in the
 * vector is the index its picture is drawn by.
 */
#include "ui/image_list.h"

#include "base/text.h"

namespace ui {

ImageList::ImageList(int width, int height) : width_(width), height_(height) {
  list_ = ImageList_Create(width, height, ILC_COLOR24, 2, 2);
}

ImageList::~ImageList() {
  if (list_) ImageList_Destroy(list_);
}

bool ImageList::Add(const std::string& key, HBITMAP picture) {
  if (!list_ || ImageList_Add(list_, picture, nullptr) < 0) return false;
  // Stored only once the system has taken the picture, so a refused bitmap does not shift later
  // keys.
  keys_.push_back(key);
  return true;
}

bool ImageList::Draw(HDC dc, const std::string& key, int x, int y) const {
  const int index = IndexOf(key);
  return index >= 0 && ImageList_Draw(list_, index, dc, x, y, ILD_NORMAL);
}

int ImageList::IndexOf(const std::string& key) const {
  for (size_t i = 0; i < keys_.size(); ++i)
    if (EqualsIgnoringCase(keys_[i], key)) return static_cast<int>(i);
  return -1;
}

GdiObject CheckBoxPicture(bool ticked, int size) {
  const WindowDc screen;
  const MemoryDc canvas(screen.get());
  GdiObject picture(CreateCompatibleBitmap(screen.get(), size, size));
  {
    // The selection ends with this block, before the bitmap is handed on.
    SelectedObject selected(canvas.get(), picture.get());
    RECT box = {0, 0, size, size};
    DrawFrameControl(canvas.get(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | (ticked ? DFCS_CHECKED : 0));
  }
  return picture;
}

}  // namespace ui
