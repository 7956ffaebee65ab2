// A small window that says the program is waiting for something outside it, shown while the
// object lives. It belongs to the form that is open (which stays behind it) and cannot be
// closed by hand: it goes when the wait ends. It paints while pending window events run.
#pragma once

#include <string>

#include "ui/window.h"

namespace ui {

class WaitNotice : public Window {
 public:
  // Shown at once, in the middle of the screen, without taking the focus. Throws AppError when
  // the system refuses to make it.
  WaitNotice(const std::string& title, const std::string& text);

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc);

  std::wstring text_;
};

}  // namespace ui
