#include "tools/uirobot/real_input.h"

#include <iterator>
#include <utility>
#include <vector>

#include "tools/uirobot/script.h"

namespace uirobot {

namespace {

// Time for the system to bring a window to the front.
constexpr DWORD kForegroundMilliseconds = 200;

// A screen point in SendInput's absolute units (0 to 65535 over the screen), rounded up so that
// the system's conversion back lands on the very pixel.
LONG Absolute(int pixel, int screenSize) {
  return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + screenSize - 1) / screenSize);
}

INPUT MouseInput(POINT screen, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // Every event carries its place: a pointer moved meanwhile by anything else does not move
  // where the button goes down or up.
  input.mi.dx = Absolute(screen.x, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = Absolute(screen.y, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
  return input;
}

INPUT KeyInput(int virtualKey, bool release) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(virtualKey);
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
  return input;
}

bool Send(std::vector<INPUT>& inputs, std::string& error) {
  if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size()) return true;
  error = "the system refused the input (Windows error " + std::to_string(GetLastError()) + ")";
  return false;
}

}  // namespace

POINT MiddleOf(HWND window) {
  RECT area = {};
  GetClientRect(window, &area);
  return {area.right / 2, area.bottom / 2};
}

bool ClickWithMouse(HWND window, POINT point, int clicks, std::string& error) {
  ClientToScreen(window, &point);
  std::vector<INPUT> inputs = {MouseInput(point, 0)};
  for (int i = 0; i < clicks; ++i) {
    inputs.push_back(MouseInput(point, MOUSEEVENTF_LEFTDOWN));
    inputs.push_back(MouseInput(point, MOUSEEVENTF_LEFTUP));
  }
  return Send(inputs, error);
}

bool PressKeyOnKeyboard(HWND mainWindow, int virtualKey, int held, std::string& error) {
  if (GetForegroundWindow() != mainWindow && GetForegroundWindow() != GetLastActivePopup(mainWindow)) {
    SetForegroundWindow(mainWindow);
    Sleep(kForegroundMilliseconds);
  }
  const std::pair<int, int> holdable[] = {{kHoldShift, VK_SHIFT}, {kHoldControl, VK_CONTROL}, {kHoldAlt, VK_MENU}};
  std::vector<INPUT> inputs;
  for (const auto& [bit, key] : holdable)
    if (held & bit) inputs.push_back(KeyInput(key, false));
  inputs.push_back(KeyInput(virtualKey, false));
  inputs.push_back(KeyInput(virtualKey, true));
  for (auto it = std::rbegin(holdable); it != std::rend(holdable); ++it)
    if (held & it->first) inputs.push_back(KeyInput(it->second, true));
  return Send(inputs, error);
}

bool MovePointer(HWND window, POINT point, std::string& error) {
  ClientToScreen(window, &point);
  std::vector<INPUT> inputs = {MouseInput(point, 0)};
  return Send(inputs, error);
}

int FocusedControl(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) || info.hwndFocus == nullptr) return 0;
  if (info.hwndFocus == window || !IsChild(window, info.hwndFocus)) return 0;
  // A control made of parts (the edit field of a combo box) counts as the control.
  HWND control = info.hwndFocus;
  while (GetParent(control) != window) control = GetParent(control);
  return GetDlgCtrlID(control);
}

}  // namespace uirobot
