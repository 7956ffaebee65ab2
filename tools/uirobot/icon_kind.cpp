/*
 * Finds the dialog's icon control, copies its pixels off the screen and compares them with each
 * stock icon, drawn at the same size on the same background colour. The first icon that matches
 * closely enough gives the answer. A dialog can exist before it is painted, so the capture is
 * repeated with a short sleep until one matches or the tries run out.
 */
#include "tools/uirobot/icon_kind.h"

#include "tools/uirobot/pixels.h"
#include "tools/uirobot/watched_process.h"

namespace uirobot {

namespace {

struct SystemIcon {
  const wchar_t* resource;
  const char* kind;
};

const SystemIcon kSystemIcons[] = {
    {IDI_HAND, "error"},
    {IDI_ASTERISK, "information"},
    {IDI_QUESTION, "question"},
    {IDI_EXCLAMATION, "warning"},
};

// Share of matching pixels that identifies an icon (they match exactly under Wine; the
// margin allows for a smoothed edge).
constexpr double kMatchingShare = 0.98;
constexpr int kPaintTries = 20;
constexpr DWORD kPaintWaitMilliseconds = 50;

HWND IconControl(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (HasClass(child, L"Static") && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        IsWindowVisible(child)) {
      return child;
    }
  }
  return nullptr;
}

// Compares by position and divides by the size of `a`, so pixels missing from a shorter `b` count
// as different.
double MatchingShare(const Pixels& a, const Pixels& b) {
  size_t same = 0;
  for (size_t i = 0; i < a.colours.size() && i < b.colours.size(); ++i) same += a.colours[i] == b.colours[i];
  return a.colours.empty() ? 0.0 : static_cast<double>(same) / a.colours.size();
}

// The kind whose drawing matches the control's pixels, or nullptr.
const char* MatchingKind(const Pixels& shown) {
  for (const SystemIcon& icon : kSystemIcons) {
    // The top left pixel is taken as the background, so the caller must pass a picture that is not
    // empty.
    Pixels drawn = DrawIconOn(LoadIconW(nullptr, icon.resource), shown.width, shown.height, shown.At(0, 0));
    // On a 32 x 32 control, 1024 pixels, at least 1004 must be equal.
    if (MatchingShare(shown, drawn) >= kMatchingShare) return icon.kind;
  }
  return nullptr;
}

}  // namespace

std::string IconKindOf(HWND dialog) {
  HWND control = IconControl(dialog);
  if (control == nullptr) return "none";
  DWORD_PTR icon = 0;
  if (!SendMessageTimeoutW(control, STM_GETICON, 0, 0, SMTO_NORMAL, 2000, &icon)) return "unknown";
  if (icon == 0) return "none";
  for (int attempt = 0; attempt < kPaintTries; ++attempt) {
    RECT area;
    GetClientRect(control, &area);
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&area), 2);
    Pixels shown = CaptureScreen(area);
    if (shown.width > 0) {
      if (const char* kind = MatchingKind(shown)) return kind;
    }
    Sleep(kPaintWaitMilliseconds);
  }
  return "unknown";
}

}  // namespace uirobot
