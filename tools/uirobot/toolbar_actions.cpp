#include "tools/uirobot/toolbar_actions.h"

#include <commctrl.h>

#include "common/text.h"
#include "tools/uirobot/remote_memory.h"
#include "tools/uirobot/watched_process.h"

namespace uirobot {

namespace {

constexpr UINT kReplyMilliseconds = 1000;
constexpr size_t kCaptionCharacters = 256;

LRESULT Query(HWND toolbar, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(toolbar, message, wParam, lParam, SMTO_NORMAL, kReplyMilliseconds, &result);
  return static_cast<LRESULT>(result);
}

bool HasButton(HWND toolbar, int command, std::string& error) {
  if (!HasClass(toolbar, TOOLBARCLASSNAMEW)) {
    error = "control " + std::to_string(GetDlgCtrlID(toolbar)) + " is a " + Narrow(ClassOf(toolbar)) + ", not a toolbar";
    return false;
  }
  if (Query(toolbar, TB_COMMANDTOINDEX, command, 0) < 0) {
    error = "the toolbar has no button " + std::to_string(command);
    return false;
  }
  return true;
}

}  // namespace

bool PressToolbarButton(HWND toolbar, int command, std::string& error) {
  if (!HasButton(toolbar, command, error)) return false;
  RemoteMemory place(toolbar, sizeof(RECT));
  RECT button = {};
  if (!place.valid() || !Query(toolbar, TB_GETRECT, command, reinterpret_cast<LPARAM>(place.address())) ||
      !place.Read(&button, sizeof button)) {
    error = "cannot find where button " + std::to_string(command) + " is";
    return false;
  }
  ClickAt(toolbar, (button.left + button.right) / 2, (button.top + button.bottom) / 2);
  return true;
}

bool ReadToolbarButton(HWND toolbar, int command, ControlState& state, std::string& error) {
  if (!HasButton(toolbar, command, error)) return false;
  state.enabled = Query(toolbar, TB_ISBUTTONENABLED, command, 0) != 0;
  state.shown = Query(toolbar, TB_ISBUTTONHIDDEN, command, 0) == 0;
  // The length first (a null buffer), so that the caption always fits the buffer.
  const LRESULT length = Query(toolbar, TB_GETBUTTONTEXTW, command, 0);
  if (length <= 0 || static_cast<size_t>(length) >= kCaptionCharacters) return true;
  RemoteMemory caption(toolbar, kCaptionCharacters * sizeof(wchar_t));
  std::wstring text(kCaptionCharacters, L'\0');
  if (caption.valid() && Query(toolbar, TB_GETBUTTONTEXTW, command, reinterpret_cast<LPARAM>(caption.address())) > 0 &&
      caption.Read(text.data(), (length + 1) * sizeof(wchar_t))) {
    text.resize(length);
    state.text = Narrow(text);
  }
  return true;
}

}  // namespace uirobot
