// Buttons with a picture above their caption, as the windows' designs have them. The button
// draws through its parent: a Form answers WM_DRAWITEM with DrawPictureButton.
#pragma once

#include <windows.h>

namespace ui {

// Simple pictures drawn with lines and fills, so that no image file is needed.
enum class ButtonPicture {
  Tick,    // a green tick: to apply
  Cross,   // a red cross: to cancel
  Folder,  // a yellow folder: to choose a folder
};

// Turns a push button into one that draws `picture` above its caption.
void GivePicture(HWND button, ButtonPicture picture);

// Draws a button given a picture; false for any other control.
bool DrawPictureButton(const DRAWITEMSTRUCT& item);

}  // namespace ui
