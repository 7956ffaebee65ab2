// robot_target.exe, a small program the robot's tests drive, and what they expect of it.
//
//   robot_target boxes <flags>...  shows a message box per MB_* flags value, appends
//                                  "<n> <answer>" to answers.txt, exits with the last answer
//   robot_target window            a main window whose controls append what reached their
//                                  handlers to events.txt (see WindowProc)
//   robot_target hang              never shows anything and never ends
#pragma once

#include <windows.h>

#include <string>

namespace robot_target {

inline std::string BoxTitle(int n) { return "Título " + std::to_string(n) + " — Señal"; }
inline std::string BoxText(int n) {
  return "Línea " + std::to_string(n) + ": ¿Continuar con la operación?\r\nSegunda línea\tcon tabulador y \\ barra";
}

constexpr int kButton = 101;
constexpr int kCombo = 102;
constexpr int kEdit = 103;
constexpr int kMultilineEdit = 104;
constexpr int kList = 105;
constexpr int kToolbar = 106;  // buttons kToolbarButton ("Uno") and kDisabledButton ("Dos", disabled)
constexpr int kToolbarButton = 300;  // records "toolbar 300"
constexpr int kDisabledButton = 301;
constexpr int kPad = 107;  // records "down <x> <y>", "up <x> <y>", "keydown <vk>" and "keyup <vk>"
constexpr int kRecordCommand = 200;  // records "command 200"
constexpr int kAskCommand = 201;     // asks kSaveQuestion, records "save <answer>"
constexpr int kFolderCommand = 202;  // shows the shell's folder dialog, records "folder <chosen>"
constexpr int kHideCommand = 203;    // disables the button and hides the list box

inline const char* kSaveQuestion = "¿Guardar los cambios?";
inline const char* kEntries[] = {"uno", "dos", "tres"};

constexpr COLORREF kPaintedColour = RGB(12, 34, 200);
constexpr RECT kPaintedArea = {220, 20, 300, 100};  // client coordinates
constexpr RECT kPadArea = {220, 120, 370, 200};

inline const char* kAnswersFile = "answers.txt";
inline const char* kEventsFile = "events.txt";

}  // namespace robot_target
