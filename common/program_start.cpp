#include "common/program_start.h"

#include <windows.h>
#include <exdisp.h>
#include <shldisp.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <wrl/client.h>


#include "base/com_scope.h"
#include "base/command_line.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/path_text.h"
#include "common/product.h"
#include "db/com_objects.h"
#include "ui/message_box.h"

using Microsoft::WRL::ComPtr;
using db::com::Variant;

namespace {

ProgramStartFunction& Replacement() {
  static ProgramStartFunction function;
  return function;
}

ProgramStartFunction& ShellReplacement() {
  static ProgramStartFunction function;
  return function;
}

// A started process, its handles owned.
struct StartedProcess {
  UniqueHandle process, thread;
  DWORD id = 0;
};

// Creates the process of the program at `path` with the arguments after it, in the program's
// own folder, showing its window as `show` says. Empty handles when the system refuses.
StartedProcess CreateProgramProcess(const std::string& path, const std::vector<std::string>& arguments, WORD show) {
  std::vector<std::wstring> words = {Widen(path)};
  for (const std::string& argument : arguments) words.push_back(Widen(argument));
  std::wstring commandLine = JoinCommandLine(words);
  const std::wstring folder = Widen(FolderOf(path));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  PROCESS_INFORMATION created = {};
  if (!CreateProcessW(words[0].c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &created)) {
    return {};
  }
  return {UniqueHandle(created.hProcess), UniqueHandle(created.hThread), created.dwProcessId};
}

}  // namespace

bool RunsElevated() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
  const UniqueHandle token(opened);
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  return GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size) &&
         elevation.TokenIsElevated != 0;
}

namespace {

// Has the desktop shell start the program: the shell's process creates it, with the rights of
// the user signed in to the desktop. False when there is no desktop shell to ask (another
// shell, the shell not running, a service's desktop).
bool StartThroughDesktopShell(const std::wstring& path, const std::wstring& folder) {
  ComScope com;
  ComPtr<IShellWindows> windows;
  if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_PPV_ARGS(&windows)))) {
    return false;
  }
  Variant desktopLocation = Variant::Long(CSIDL_DESKTOP);
  Variant none;
  long desktopWindow = 0;
  ComPtr<IDispatch> desktop;
  if (windows->FindWindowSW(desktopLocation.get(), none.get(), SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH, &desktop) !=
          S_OK ||
      !desktop) {
    return false;
  }
  ComPtr<IServiceProvider> services;
  ComPtr<IShellBrowser> browser;
  ComPtr<IShellView> view;
  ComPtr<IDispatch> background;
  ComPtr<IShellFolderViewDual> folderView;
  ComPtr<IDispatch> application;
  ComPtr<IShellDispatch2> shell;
  if (FAILED(desktop.As(&services)) ||
      FAILED(services->QueryService(SID_STopLevelBrowser, IID_PPV_ARGS(&browser))) ||
      FAILED(browser->QueryActiveShellView(&view)) ||
      FAILED(view->GetItemObject(SVGIO_BACKGROUND, IID_PPV_ARGS(&background))) || FAILED(background.As(&folderView)) ||
      FAILED(folderView->get_Application(&application)) || FAILED(application.As(&shell))) {
    return false;
  }
  // The shell's process starts the program and may hand it the focus.
  DWORD shellProcess = 0;
  if (GetWindowThreadProcessId(reinterpret_cast<HWND>(static_cast<LONG_PTR>(desktopWindow)), &shellProcess)) {
    AllowSetForegroundWindow(shellProcess);
  }
  Variant file = Variant::Text(Narrow(path));
  Variant arguments = Variant::Text("");
  Variant startFolder = Variant::Text(Narrow(folder));
  Variant operation = Variant::Text("open");
  Variant show = Variant::Long(SW_SHOWNORMAL);
  return SUCCEEDED(
      shell->ShellExecute(file.value().bstrVal, arguments.value(), startFolder.value(), operation.value(), show.value()));
}

// A program file is there to start; a missing one is refused here, as the shell would report it
// in a message box of its own.
bool IsProgramFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool StartDirectly(const std::string& path) {
  const StartedProcess started = CreateProgramProcess(path, {}, SW_SHOWNORMAL);
  if (!started.process.valid()) return false;
  // Not waited for; the started program may take the focus from us.
  AllowSetForegroundWindow(started.id);
  return true;
}

bool HandToDesktopShell(const std::string& path) {
  if (ShellReplacement()) return ShellReplacement()(path);
  return StartThroughDesktopShell(Widen(path), Widen(FolderOf(path)));
}

}  // namespace

bool StartProgram(const std::string& path) {
  if (Replacement()) return Replacement()(path);
  if (!IsProgramFile(path)) return false;
  if (!RunsElevated()) return StartDirectly(path);
  // Users may replace the main program (on a server they write in its folder): started by us it
  // would run with administrator rights, without a prompt, whatever its manifest asks for. Only
  // the desktop shell starts it, with the rights of the user signed in.
  if (HandToDesktopShell(path)) return true;
  ui::ShowMessage("No se inició " + path +
                      ": un programa que se ejecuta como administrador solo lo inicia a través del escritorio de "
                      "Windows, y el escritorio no respondió." +
                      kLineBreak + "Inicie " + kProductName + " desde su acceso directo.",
                  kProductName, MB_ICONINFORMATION | MB_OK);
  return false;
}

bool StartSuiteProgram(const std::string& path) {
  if (Replacement()) return Replacement()(path);
  return IsProgramFile(path) && StartDirectly(path);
}

ProgramRun RunProgramToEnd(const std::string& path, const std::vector<std::string>& arguments, DWORD milliseconds,
                           DWORD& exitCode) {
  const StartedProcess started = CreateProgramProcess(path, arguments, SW_SHOWDEFAULT);
  if (!started.process.valid()) return ProgramRun::NotStarted;
  if (WaitForSingleObject(started.process.get(), milliseconds) != WAIT_OBJECT_0) return ProgramRun::StillRunning;
  // An exit code the system cannot tell is none of the known ones.
  if (!GetExitCodeProcess(started.process.get(), &exitCode)) exitCode = static_cast<DWORD>(-1);
  return ProgramRun::Ended;
}

void SetProgramStartFunction(ProgramStartFunction function) { Replacement() = std::move(function); }

void SetDesktopShellStartFunction(ProgramStartFunction function) { ShellReplacement() = std::move(function); }
