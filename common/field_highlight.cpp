/*
 * Looks the code up in a small table of colour pairs, recolours one control with the match and can
 * select the text of another.
 */
#include "common/field_highlight.h"

#include "base/text.h"
#include "ui/control_properties.h"

namespace {

struct ColourScheme {
  const char* code;
  COLORREF back;
  COLORREF text;
};

constexpr ColourScheme kSchemes[] = {
    {"Am/N", RGB(0, 0, 0), RGB(255, 255, 128)},
    {"B/Az", RGB(0, 0, 128), RGB(255, 255, 255)},
};

}  // namespace

void HighlightField(HWND target, const std::string& code, bool select, HWND field) {
  for (const ColourScheme& scheme : kSchemes) {
    if (!EqualsIgnoringCase(code, scheme.code)) continue;
    ui::SetBackColour(target, scheme.back);
    ui::SetTextColour(target, scheme.text);
    break;
  }
  // Outside the loop, so an unknown code still selects.
  if (select) ui::SelectWholeText(field);
}
