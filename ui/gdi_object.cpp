/*
 * Hands a GDI object from one owner to another, deleting the one held before.
 */
#include "ui/gdi_object.h"

namespace ui {

GdiObject& GdiObject::operator=(GdiObject&& other) noexcept {
  if (this != &other) {
    Reset(other.object_);
    other.object_ = nullptr;
  }
  return *this;
}

void GdiObject::Reset(HGDIOBJ object) {
  if (object_) DeleteObject(object_);
  object_ = object;
}

}  // namespace ui
