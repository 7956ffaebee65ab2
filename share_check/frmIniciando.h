// The start-up progress window: a fixed dialog frame holding the progress bar picStatus.
#pragma once

#include <memory>

#include "ui/picture_box.h"
#include "ui/window.h"

class frmIniciando : public ui::Window {
 public:
  // Created hidden, centred on the screen, with the design caption "#".
  frmIniciando();

  ui::PictureBox& picStatus() { return *picStatus_; }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

  ui::GdiObject font_;
  std::unique_ptr<ui::PictureBox> picStatus_;
};
