/*
 * Starts a program, waits for its end without a time limit and gives back its exit code; false
 * means that it did not start or that the code could not be read, not that the program failed.
 */
#include <windows.h>

#include "base/command_line.h"
#include "base/text.h"
#include "common/path_text.h"
#include "common/program_start.h"

bool RunProgramToEnd(const std::string& path, const std::vector<std::string>& arguments, DWORD& exitCode) {
  std::vector<std::wstring> words = {Widen(path)};
  for (const std::string& argument : arguments) words.push_back(Widen(argument));
  // CreateProcessW may write into the command line it gets, so this is a modifiable string.
  std::wstring commandLine = JoinCommandLine(words);
  const std::wstring folder = Widen(FolderOf(path));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(words[0].c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  const bool known = GetExitCodeProcess(process.hProcess, &exitCode) != FALSE;
  CloseHandle(process.hProcess);
  return known;
}
