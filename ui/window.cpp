/*
 * Joins a window handle to a C++ object. Create passes `this` through CreateWindowExW, Procedure
 * stores it in the window's user data at WM_NCCREATE, and later messages find the object there and
 * go through Receive to HandleMessage. The link is cut at WM_NCDESTROY, after which handle() is
 * null and the methods do nothing.
 */
#include "ui/window.h"

#include "base/system_error.h"
#include "base/text.h"
#include "ui/form.h"

namespace ui {

namespace {

// The program's own icon, the first of its resources; none in a program without one.
HICON ProgramIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
  constexpr int kProgramIconId = 1;
  // A shared icon belongs to the system and must not be destroyed here.
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                       GetSystemMetrics(widthMetric), GetSystemMetrics(heightMetric), LR_SHARED));
}

}  // namespace

// By now the derived part is gone, so the messages of this destruction reach Window's own
// HandleMessage and not an override.
Window::~Window() { Destroy(); }

void Window::Create(const WindowCreateArgs& args) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  // Only the first window of a class registers it; a later window's classStyle has no effect.
  if (!GetClassInfoExW(instance, args.className, &windowClass)) {
    windowClass.style = args.classStyle;
    windowClass.lpfnWndProc = &Window::Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = ProgramIcon(instance, SM_CXICON, SM_CYICON);
    windowClass.hIconSm = ProgramIcon(instance, SM_CXSMICON, SM_CYSMICON);
    windowClass.lpszClassName = args.className;
    if (!RegisterClassExW(&windowClass)) throw SystemError(GetLastError());
  }
  // Made before the window, because messages already arrive while it is being created.
  if (args.background) background_.Reset(CreateSolidBrush(*args.background));
  // This parameter is the control id for a child window but a menu for any other.
  HMENU id = (args.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)) : nullptr;
  if (!CreateWindowExW(args.exStyle, args.className, Widen(args.title).c_str(), args.style, args.x, args.y,
                       args.width, args.height, args.parent, id, instance, this)) {
    throw SystemError(GetLastError());
  }
}

void Window::SetTitle(const std::string& title) {
  if (handle_) SetWindowTextW(handle_, Widen(title).c_str());
}

void Window::Show(int how) {
  if (handle_) ShowWindow(handle_, how);
}

void RefreshWindow(HWND window) {
  // InvalidateRect with a null window would repaint every window on the screen.
  if (!window) return;
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void SizeForClientArea(WindowCreateArgs& args, int clientWidth, int clientHeight) {
  RECT area = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&area, args.style, FALSE, args.exStyle);
  // The adjusted rectangle grows outwards from the client area: 440 x 90 might become (-8, -31,
  // 448, 98), which is 456 x 129.
  args.width = area.right - area.left;
  args.height = area.bottom - area.top;
}

void CentreOnScreen(WindowCreateArgs& args) {
  args.x = (GetSystemMetrics(SM_CXSCREEN) - args.width) / 2;
  args.y = (GetSystemMetrics(SM_CYSCREEN) - args.height) / 2;
}

void Window::Refresh() { RefreshWindow(handle_); }

void Window::Destroy() {
  if (handle_) DestroyWindow(handle_);
}

LRESULT Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND && background_.get()) {
    RECT area;
    GetClientRect(handle_, &area);
    FillRect(reinterpret_cast<HDC>(wParam), &area, static_cast<HBRUSH>(background_.get()));
    // Nonzero tells the system that the background has been erased.
    return 1;
  }
  return DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT Window::Receive(UINT message, WPARAM wParam, LPARAM lParam) { return HandleMessage(message, wParam, lParam); }

LRESULT CALLBACK Window::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set before the message is passed on, so that handlers running inside CreateWindowExW can
    // already use handle().
    self->handle_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  // Some messages come before WM_NCCREATE, when no object is known yet.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);

  LRESULT result = 0;
  try {
    result = self->Receive(message, wParam, lParam);
  } catch (...) {
    // The message still gets its default treatment, so the system has a valid answer.
    result = DefWindowProcW(window, message, wParam, lParam);
    // Reported, and the form it happened in closes: its work stopped half done.
    try {
      EndFormAfterUnexpectedError(window, std::current_exception());
    } catch (...) {
    }
  }
  // The last message of a window. The object is still used here, so no handler may delete it while
  // handling this message.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->handle_ = nullptr;
    // A window closed by a message sent from another thread goes inside GetMessage, which then
    // waits on for a posted message: wake the loop so that it sees the window gone.
    PostMessageW(nullptr, WM_NULL, 0, 0);
  }
  return result;
}

}  // namespace ui
