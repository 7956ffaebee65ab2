// The robot's script: UTF-8 text, one step a line; '#' comments and blank lines are ignored.
//
//   answer <OK|Cancel|Abort|Retry|Ignore|Yes|No|id>  wait for the next dialog (or take the one
//                                 `waitdialog` left open), press that button
//   waitdialog                    wait for the next dialog and record it, leaving it open: the
//                                 steps after it run while it is up, until an `answer` presses it
//   click <control id>            WM_COMMAND BN_CLICKED from a control of the main window
//   command <id>                  WM_COMMAND id to the main window (menu, toolbar)
//   select <control id> <index>   choose a combo box or list box entry, notify the owner
//   focus <control id>            give a control the keyboard focus
//   type <control id> <text>      set a text box's text (the rest of the line, as it stands)
//   wait <milliseconds>
//   waitfile <path>               wait until the file exists (a test's sign that something it
//                                 does beside the program is done)
//   waitwindow                    wait until the main window is visible
//   screenshot <file.bmp>         the main window's client area as a 24-bit BMP
//   windowshot <file.bmp>         the main window with its frame as a 24-bit BMP, as soon as it is
//                                 visible, even while its program is busy
//   dialogshot <file.bmp>         wait for the next dialog; the screen area of it and of every other
//                                 window of the program as a 24-bit BMP; the dialog is left for the
//                                 next step
//   close                         WM_CLOSE to the main window
//   folder <path>|cancel          wait for the next folder dialog; choose the folder and press OK, or Cancel
//   read <control id>             log what the control shows: its text, whether shown and enabled
//   clickat <control id> <x> <y>  left mouse click at (x, y) of the control's client area
//   key <control id> <key>        press and release a key in the control: Up, Down, Left, Right,
//                                 Home, End, PageUp, PageDown, Space, Enter, Escape, Tab, Delete
//                                 or a virtual-key code
//   press <toolbar id> <command>  press a toolbar button with the mouse (a disabled one does nothing)
//   readbutton <toolbar id> <command>  log what a toolbar button shows: caption, shown, enabled
//   clickcell <grid id> <row> <column>  left mouse click in the middle of a grid's cell, where
//                                 the grid draws it
//   readcell <grid id> <row> <column>  log where a grid draws the cell (its area in the grid's
//                                 client area, empty when not shown) and its text
//   waitcurrent <grid id> <row> <column>  wait until that cell is the grid's current one, then log
//                                 its row and column (keys are handled after the step that
//                                 pressed them: this waits for their effect)
// With the real mouse and keyboard (the system's input, through the program's message loop, to
// what lies under the pointer or has the focus; a disabled or covered window gets nothing):
//   mouse <control id> <clicks>   click the middle of a control `clicks` times, all at once
//   mousepress <toolbar id> <command> <clicks>  the same on a toolbar button
//   keyboard <key>                press a key (names as for `key`, or a letter, digit or F1 to F12);
//                                 "Ctrl+", "Shift+" and "Alt+" before it hold those keys
//   hovercell <grid id> <row> <column>  rest the pointer on the middle of a grid's cell until the
//                                 program shows a tooltip with a text other than the one logged
//                                 last, then log its text (the pointer is put back there when
//                                 anything else moves it meanwhile)
//   hoverbutton <toolbar id> <command>  the same on a toolbar button
//   waitfocus <control id>        wait until that control of the main window has the focus, then
//                                 log its id
#pragma once

#include <string>
#include <vector>

namespace uirobot {

enum class StepKind {
  Answer, Click, Command, Select, Focus, Type, Wait, WaitWindow, Screenshot, Close, Folder, Read, ClickAt, Key, Press,
  ReadButton, WindowShot, DialogShot, WaitDialog, Mouse, MousePress, Keyboard, WaitFocus, WaitFile,
  ClickCell, ReadCell, WaitCurrent, HoverCell, HoverButton,
};

// The keys a `keyboard` step holds down, in Step::second.
inline constexpr int kHoldShift = 1, kHoldControl = 2, kHoldAlt = 4;

struct Step {
  StepKind kind = StepKind::Wait;
  int line = 0;          // line number in the script, for the log
  std::string source;    // the line as written
  int id = 0;            // button, control or command id (a toolbar's for press and readbutton)
  int number = 0;        // entry index, milliseconds, x of a point, a grid's row, virtual-key
                         // code, toolbar command or clicks
  int second = 0;        // y of a point, a grid's column, clicks on a toolbar button, or the keys
                         // held with a key (kHoldShift...)
  std::string text;      // text to type or file to write
};

// Reads a script; on a bad line returns false with `error` naming the line.
bool ParseScript(const std::string& utf8, std::vector<Step>& steps, std::string& error);

}  // namespace uirobot
