/*
 * Shows a captioned message window from its constructor until the object is destroyed. It computes
 * size and place before creating the window, since both travel in the creation arguments, and then
 * paints it at once; later repaints come through WM_PAINT.
 */
#include "ui/wait_notice.h"

#include "base/text.h"
#include "ui/form.h"

namespace ui {

namespace {

constexpr int kClientWidth = 440, kClientHeight = 90, kMargin = 16;

}  // namespace

WaitNotice::WaitNotice(const std::string& title, const std::string& text) : text_(Widen(text)) {
  WindowCreateArgs args;
  args.className = L"TslWaitNotice";
  args.title = title;
  args.style = WS_POPUP | WS_CAPTION;
  args.parent = ActiveFormWindow();
  args.background = GetSysColor(COLOR_BTNFACE);
  SizeForClientArea(args, kClientWidth, kClientHeight);
  CentreOnScreen(args);
  Create(args);
  Show(SW_SHOWNOACTIVATE);
  // Paints now, without waiting for a message loop that the caller may not be running.
  Refresh();
}

void WaitNotice::Paint(HDC dc) {
  RECT area;
  GetClientRect(handle(), &area);
  InflateRect(&area, -kMargin, -kMargin);
  const HGDIOBJ font = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &area, DT_WORDBREAK | DT_NOPREFIX);
  // The previous font goes back before the context is released.
  SelectObject(dc, font);
}

LRESULT WaitNotice::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      return 0;  // it goes with the wait
    // BeginPaint marks the area as painted; without it WM_PAINT would keep coming.
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(handle(), &paint);
      Paint(dc);
      EndPaint(handle(), &paint);
      return 0;
    }
  }
  return Window::HandleMessage(message, wParam, lParam);
}

}  // namespace ui
