#include "common/program_start.h"

#include <windows.h>

#include "common/path_text.h"
#include "common/text.h"

namespace {

ProgramStartFunction& Replacement() {
  static ProgramStartFunction function;
  return function;
}

bool CreateProgramProcess(const std::string& path) {
  std::wstring commandLine = L"\"" + Widen(path) + L"\"";
  const std::wstring folder = Widen(FolderOf(path));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(Widen(path).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return false;
  }
  // The started program may take the focus from us.
  AllowSetForegroundWindow(process.dwProcessId);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace

bool StartProgram(const std::string& path) {
  if (Replacement()) return Replacement()(path);
  return CreateProgramProcess(path);
}

void SetProgramStartFunction(ProgramStartFunction function) { Replacement() = std::move(function); }
