/*
 * Builds the start-up window from a design in twips, converted to pixels; its progress bar is a
 * child control, so the window is created first.
 */
#include "share_check/frmIniciando.h"

#include "ui/twips.h"

namespace {

// The design, in twips.
constexpr double kWidth = 7905;
// At 96 dpi a pixel is 15 twips: 7905 by 825 gives 527 by 55.
constexpr double kHeight = 825;
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
const ui::FontChoice kFont = {"Arial", 8.25, true};

constexpr int kStatusId = 1;
const ui::PictureBoxDesign kStatus = {168, 168, 7592, 484, {"Arial", 9.75, true}};

}  // namespace

frmIniciando::frmIniciando() {
  font_ = ui::CreateFontOf(kFont);
  ui::WindowCreateArgs args;
  args.className = L"TslIniciando";
  args.title = "#";
  // A fixed dialog frame: a caption without control box, minimize or maximize buttons.
  args.style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  args.exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  args.width = ui::TwipsToPixelsX(kWidth);
  args.height = ui::TwipsToPixelsY(kHeight);
  // Needs the width and height set above.
  ui::CentreOnScreen(args);
  args.background = kLightGrey;
  Create(args);
  picStatus_ = std::make_unique<ui::PictureBox>(handle(), kStatusId, kStatus);
}

LRESULT frmIniciando::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Answers with the font made before Create, so it is ready for messages sent during creation.
  if (message == WM_GETFONT) return reinterpret_cast<LRESULT>(font_.get());
  return Window::HandleMessage(message, wParam, lParam);
}
