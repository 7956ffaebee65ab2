// Base of the programs' own windows: one window procedure per class that keeps `this` at
// WM_NCCREATE, forwards every message to HandleMessage and lets no exception cross back into
// Windows (one that reaches it ends the form the window belongs to: form.h).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "ui/gdi_object.h"

namespace ui {

// What creating a window takes; sizes and places in pixels.
struct WindowCreateArgs {
  const wchar_t* className = nullptr;
  std::string title;
  DWORD style = WS_OVERLAPPEDWINDOW;
  DWORD exStyle = 0;
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  int width = CW_USEDEFAULT;
  int height = CW_USEDEFAULT;
  HWND parent = nullptr;
  int id = 0;  // control id of a child window
  std::optional<COLORREF> background;  // none: the window paints its whole area itself
  UINT classStyle = 0;  // CS_* of the class, when its first window registers it (CS_DBLCLKS)
};

// Repaints the window now; nothing for a null handle.
void RefreshWindow(HWND window);

// Sizes a top-level window of args.style and args.exStyle so that its client area measures
// clientWidth x clientHeight pixels.
void SizeForClientArea(WindowCreateArgs& args, int clientWidth, int clientHeight);
// Places a top-level window of args.width x args.height in the middle of the screen.
void CentreOnScreen(WindowCreateArgs& args);

class Window {
 public:
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Null once the window is destroyed.
  HWND handle() const { return handle_; }
  void SetTitle(const std::string& title);
  void Show(int how = SW_SHOWNORMAL);
  // Repaints the window now.
  void Refresh();
  void Destroy();

 protected:
  Window() = default;
  // Registers the class on its first use and creates the window. Throws AppError when the
  // system refuses.
  void Create(const WindowCreateArgs& args);
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Where every message arrives first; by default straight to HandleMessage. A kind of window
  // that decides whether its messages run at all (Form) sits here.
  virtual LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND handle_ = nullptr;
  GdiObject background_;
};

}  // namespace ui
