// The standard controls of the programs' windows, placed in twips as their designs give them,
// and thin wrappers, one per message, over what the windows do with them. Control handles are
// not owned here: a control goes with its parent window.
#pragma once

#include <windows.h>

#include <string>

namespace ui {

enum class ControlKind {
  Label,         // centred text with a single border
  TextBox,       // single line
  LockedTextBox, // single line, read-only
  DropDownList,  // a combo box without typing
  Button,
};

struct ControlDesign {
  int id = 0;
  ControlKind kind = ControlKind::Label;
  std::string text;
  double left = 0, top = 0, width = 0, height = 0;  // twips, in the parent's client area
};

// Creates the control, visible unless `hidden`, with the font given. Throws AppError when the
// system refuses.
HWND CreateControl(HWND parent, const ControlDesign& design, HFONT font, bool hidden = false);

std::string ControlText(HWND control);
void SetControlText(HWND control, const std::string& text);
void ShowControl(HWND control, bool visible);
void EnableControl(HWND control, bool enabled);
bool IsControlShown(HWND control);   // its own visible style, whatever its parent's state
bool IsControlEnabled(HWND control);

// Lists (drop-down lists). Indexes count from 0; -1 stands for no entry.
// Appends an entry carrying `data`; its index, -1 when the list refuses (CB_ERR, CB_ERRSPACE).
int AddListEntry(HWND list, const std::string& text, LPARAM data = 0);
// The selected entry; -1 when none is (CB_ERR).
int ListIndex(HWND list);
// Selects the entry; -1 clears the selection. Sends no notification.
void SetListIndex(HWND list, int index);
int ListCount(HWND list);
// The entry's text and data; empty text and 0 for an index outside the list.
std::string ListEntryText(HWND list, int index);
LPARAM ListEntryData(HWND list, int index);

}  // namespace ui
