/*
 * Locates, presses and reads buttons of another process's toolbar by sending it toolbar messages.
 * Each entry point first checks that the window is a toolbar with that command. Where a message
 * answers through a pointer, the buffer is a RemoteMemory made for the toolbar, and its contents
 * are copied back afterwards.
 */
#include "tools/uirobot/toolbar_actions.h"

#include <commctrl.h>

#include "base/text.h"
#include "tools/uirobot/remote_memory.h"
#include "tools/uirobot/watched_process.h"

namespace uirobot {

namespace {

constexpr size_t kCaptionCharacters = 256;

bool HasButton(HWND toolbar, int command, std::string& error) {
  // The class is checked before sending, because toolbar messages lie in the WM_USER range, where
  // the same numbers mean other things to other window classes.
  if (!HasClass(toolbar, TOOLBARCLASSNAMEW)) {
    error = "control " + std::to_string(GetDlgCtrlID(toolbar)) + " is a " + Narrow(ClassOf(toolbar)) + ", not a toolbar";
    return false;
  }
  if (SendWithin(toolbar, TB_COMMANDTOINDEX, command, 0) < 0) {
    error = "the toolbar has no button " + std::to_string(command);
    return false;
  }
  return true;
}

}  // namespace

bool ToolbarButtonMiddle(HWND toolbar, int command, POINT& middle, std::string& error) {
  if (!HasButton(toolbar, command, error)) return false;
  // The toolbar writes the rectangle from its own process, where the address of a local RECT would
  // mean nothing.
  RemoteMemory place(toolbar, sizeof(RECT));
  RECT button = {};
  if (!place.valid() || !SendWithin(toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(place.address())) ||
      !place.Read(&button, sizeof button)) {
    error = "cannot find where button " + std::to_string(command) + " is";
    return false;
  }
  middle = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  return true;
}

bool PressToolbarButton(HWND toolbar, int command, std::string& error) {
  POINT middle;
  if (!ToolbarButtonMiddle(toolbar, command, middle, error)) return false;
  ClickAt(toolbar, middle.x, middle.y);
  return true;
}

bool ReadToolbarButton(HWND toolbar, int command, ControlState& state, std::string& error) {
  if (!HasButton(toolbar, command, error)) return false;
  state.enabled = SendWithin(toolbar, TB_ISBUTTONENABLED, command, 0) != 0;
  state.shown = SendWithin(toolbar, TB_ISBUTTONHIDDEN, command, 0) == 0;
  // The length first (a null buffer), so that the caption always fits the buffer.
  const LRESULT length = SendWithin(toolbar, TB_GETBUTTONTEXTW, command, 0);
  // A button without a caption, or with one too long for the buffer, still counts as read;
  // state.text is then left as it was.
  if (length <= 0 || static_cast<size_t>(length) >= kCaptionCharacters) return true;
  RemoteMemory caption(toolbar, kCaptionCharacters * sizeof(wchar_t));
  std::wstring text(kCaptionCharacters, L'\0');
  // One character more than the length is copied, for the terminating null; the resize below cuts
  // it off again.
  if (caption.valid() && SendWithin(toolbar, TB_GETBUTTONTEXTW, command, reinterpret_cast<LPARAM>(caption.address())) > 0 &&
      caption.Read(text.data(), (length + 1) * sizeof(wchar_t))) {
    text.resize(length);
    state.text = Narrow(text);
  }
  return true;
}

}  // namespace uirobot
