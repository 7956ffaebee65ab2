#include "tests/support/program_run.h"

#include "base/command_line.h"
#include "base/text.h"
#include "tests/support/test_files.h"

DWORD RunProgram(const std::string& program, const std::vector<std::string>& arguments, DWORD milliseconds) {
  std::vector<std::wstring> line = {Widen(ProgramsFolder() + program)};
  for (const std::string& argument : arguments) line.push_back(Widen(argument));
  std::wstring commandLine = JoinCommandLine(line);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return kNoExitCode;
  DWORD code = kNoExitCode;
  if (WaitForSingleObject(process.hProcess, milliseconds) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return code;
}

DWORD MakeSampleInstallation(const std::string& folder) { return RunProgram("mkinstall.exe", {folder}, 120000); }
