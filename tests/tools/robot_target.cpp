// A test program for the UI robot: message boxes and a window whose handlers record what
// reached them (robot_target.h).
#include "tests/tools/robot_target.h"

#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/unique_handle.h"

namespace {

using namespace robot_target;

// Opens and closes the file for each line, so what was recorded stays readable if the program is
// killed later. The file is made on first use, in the current folder when the name is relative,
// and each write goes to its end.
void Append(const char* file, const std::string& line) {
  const UniqueHandle out(CreateFileW(Widen(file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string bytes = line + "\n";
  DWORD written = 0;
  WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Boxes are numbered from 1 and shown one after another, each blocking until answered. The flags
// are decimal text: "4" is MB_YESNO, and answering Yes to it as the first box appends "1 6".
// Without flags the result is 0.
int ShowBoxes(const std::vector<std::wstring>& flags) {
  int answer = 0;
  for (size_t i = 0; i < flags.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    answer = MessageBoxW(nullptr, Widen(BoxText(n)).c_str(), Widen(BoxTitle(n)).c_str(),
                         static_cast<UINT>(std::wcstoul(flags[i].c_str(), nullptr, 10)));
    Append(kAnswersFile, std::to_string(n) + " " + std::to_string(answer));
  }
  return answer;
}

bool ready = false;  // notifications while the window is being built are not the robot's

std::string TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return Narrow(text);
}

// Gives the zero-based index and the entry, such as "2 tres"; with nothing selected the index is
// -1 and the text stays empty. These messages take no buffer size, so an entry has to fit in 256
// characters.
std::string SelectedEntry(HWND list, bool combo) {
  int index = static_cast<int>(SendMessageW(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0));
  wchar_t text[256] = {};
  SendMessageW(list, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
  return std::to_string(index) + " " + Narrow(text);
}

// A null control marks a command sent to the window itself; otherwise a control is notifying its
// parent, and for most of them the code tells of what.
void OnCommand(HWND window, int id, int code, HWND control) {
  if (!ready) return;
  std::string what = std::to_string(id);
  if (control == nullptr && id == kRecordCommand) Append(kEventsFile, "command " + what);
  if (control == nullptr && id == kAskCommand) {
    // The box runs its own message loop and disables the window, so the line is written only once
    // the question is answered.
    int answer = MessageBoxW(window, Widen(kSaveQuestion).c_str(), L"Robot", MB_YESNO | MB_ICONQUESTION);
    Append(kEventsFile, "save " + std::to_string(answer));
  }
  if (control == nullptr && id == kFolderCommand) {
    BROWSEINFOW info = {};
    info.hwndOwner = window;
    info.lpszTitle = L"Elige una carpeta";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    wchar_t chosen[MAX_PATH] = {};
    // Cancel gives a null item, so chosen stays empty and the line is "folder " with nothing after
    // it. The caller owns the item list and frees it.
    if (PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&info)) {
      SHGetPathFromIDListW(item, chosen);
      CoTaskMemFree(item);
    }
    Append(kEventsFile, "folder " + Narrow(chosen));
  }
  if (control == nullptr && id == kHideCommand) {
    EnableWindow(GetDlgItem(window, kButton), FALSE);
    ShowWindow(GetDlgItem(window, kList), SW_HIDE);
  }
  if (control == nullptr) return;
  // A toolbar button sends its own id together with the toolbar's handle, so it passes the null
  // test above.
  if (id == kToolbarButton || id == kDisabledButton) Append(kEventsFile, "toolbar " + what);
  if (id == kButton && code == BN_CLICKED) Append(kEventsFile, "click " + what);
  // Setting a selection by message does not by itself send CBN_SELCHANGE or LBN_SELCHANGE, so a
  // line here shows that the notification arrived too.
  if (id == kCombo && code == CBN_SELCHANGE) Append(kEventsFile, "select " + what + " " + SelectedEntry(control, true));
  if (id == kList && code == LBN_SELCHANGE) Append(kEventsFile, "select " + what + " " + SelectedEntry(control, false));
  if ((id == kEdit || id == kMultilineEdit) && code == EN_CHANGE) Append(kEventsFile, "change " + what + " " + TextOf(control));
  if (id == kEdit && code == EN_SETFOCUS) Append(kEventsFile, "focus " + what);
}

// Mouse positions count from the pad's client corner and may be negative. The point is worked out
// for every message but means something only for the two mouse ones.
LRESULT CALLBACK PadProc(HWND pad, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::string point = std::to_string(GET_X_LPARAM(lParam)) + " " + std::to_string(GET_Y_LPARAM(lParam));
  switch (message) {
    case WM_LBUTTONDOWN: Append(kEventsFile, "down " + point); return 0;
    case WM_LBUTTONUP: Append(kEventsFile, "up " + point); return 0;
    case WM_KEYDOWN: Append(kEventsFile, "keydown " + std::to_string(wParam)); return 0;
    case WM_KEYUP: Append(kEventsFile, "keyup " + std::to_string(wParam)); return 0;
  }
  return DefWindowProcW(pad, message, wParam, lParam);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(window, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // BeginPaint also validates the window; without it WM_PAINT would keep coming.
      HDC dc = BeginPaint(window, &paint);
      HBRUSH brush = CreateSolidBrush(kPaintedColour);
      FillRect(dc, &kPaintedArea, brush);
      DeleteObject(brush);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Controls span x 10 to 200, clear of kPaintedArea and kPadArea, which start at 220. For a child
// window the menu argument carries its id.
HWND AddControl(HWND parent, const wchar_t* kind, DWORD style, int id, int y, int height) {
  return CreateWindowExW(0, kind, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, 10, y, 190, height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

void AddToolbar(HWND parent) {
  InitCommonControls();
  HWND toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | CCS_BOTTOM | TBSTYLE_FLAT, 0, 0, 0,
                                 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kToolbar)), nullptr, nullptr);
  // Has to come before buttons are added: it tells the toolbar which layout of TBBUTTON the
  // program uses.
  SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBBUTTON buttons[2] = {};
  buttons[0] = {I_IMAGENONE, kToolbarButton, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>(L"Uno")};
  // State 0 lacks TBSTATE_ENABLED, which leaves this button disabled.
  buttons[1] = {I_IMAGENONE, kDisabledButton, 0, BTNS_BUTTON, {}, 0, reinterpret_cast<INT_PTR>(L"Dos")};
  SendMessageW(toolbar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons));
  SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
}

int ShowWindowAndWait() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.lpszClassName = L"RobotTarget";
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&windowClass);
  WNDCLASSW padClass = {};
  // The class has no CS_DBLCLKS, so a quick second click still arrives as WM_LBUTTONDOWN and
  // records its own "down" and "up".
  padClass.lpfnWndProc = PadProc;
  padClass.lpszClassName = L"RobotPad";
  padClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClassW(&padClass);
  HWND window = CreateWindowW(L"RobotTarget", L"Robot", WS_OVERLAPPEDWINDOW, 40, 40, 420, 300, nullptr, nullptr,
                              nullptr, nullptr);
  HWND button = AddControl(window, L"BUTTON", BS_PUSHBUTTON, kButton, 10, 24);
  SetWindowTextW(button, L"Aceptar");
  // A combo box's height includes its drop-down list, so while closed it does not reach the list
  // box at 70.
  HWND combo = AddControl(window, L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, kCombo, 40, 120);
  HWND list = AddControl(window, L"LISTBOX", LBS_NOTIFY | WS_BORDER, kList, 70, 60);
  for (const char* entry : kEntries) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry).c_str()));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry).c_str()));
  }
  AddControl(window, L"EDIT", WS_BORDER | ES_AUTOHSCROLL, kEdit, 140, 22);
  AddControl(window, L"EDIT", WS_BORDER | ES_MULTILINE, kMultilineEdit, 170, 50);
  CreateWindowW(L"RobotPad", L"", WS_CHILD | WS_VISIBLE, kPadArea.left, kPadArea.top,
                kPadArea.right - kPadArea.left, kPadArea.bottom - kPadArea.top, window,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPad)), nullptr, nullptr);
  AddToolbar(window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetFocus(button);
  // Set last, after the controls are filled and focused, so that OnCommand drops the notifications
  // this causes.
  ready = true;

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments(argv + 1, argv + count);
  LocalFree(argv);
  std::wstring mode = arguments.empty() ? L"" : arguments[0];
  if (mode == L"boxes") return ShowBoxes({arguments.begin() + 1, arguments.end()});
  if (mode == L"window") return ShowWindowAndWait();
  if (mode == L"hang") Sleep(INFINITE);
  // The mode is unknown or absent. The boxes mode can end with 2 as well, which is IDCANCEL.
  return 2;
}
