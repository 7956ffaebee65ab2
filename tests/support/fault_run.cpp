#include <windows.h>

#include "base/text.h"
#include "tests/support/fault_runner.h"
#include "tests/support/test_files.h"

namespace {

constexpr DWORD kLongestRunMilliseconds = 60000;

std::wstring Quoted(const std::string& argument) {
  // A trailing backslash would escape the closing quote.
  std::string text = argument;
  if (!text.empty() && text.back() == '\\') text += '\\';
  return L"\"" + Widen(text) + L"\"";
}

}  // namespace

FaultRun RunUntilFault(const std::string& routine, long stopAt, const std::vector<std::string>& arguments) {
  TempFolder work;
  const std::string stepsFile = work.path() + "steps.txt";
  std::wstring command = Quoted(ProgramsFolder() + "fault_runner.exe") + L" " + Widen(routine) + L" " +
                         std::to_wstring(stopAt) + L" " + Quoted(stepsFile);
  for (const std::string& argument : arguments) command += L" " + Quoted(argument);

  FaultRun run;
  run.exitCode = static_cast<unsigned long>(-1);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return run;
  if (WaitForSingleObject(process.hProcess, kLongestRunMilliseconds) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.exitCode = code;
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);

  const std::string text = ReadWholeFile(stepsFile);
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    if (line.starts_with("message "))
      run.messages.push_back(line.substr(8));
    else if (line.starts_with("started "))
      run.started.push_back(line.substr(8));
    else
      run.steps.push_back(line);
  }
  return run;
}

std::string RelativeStep(const std::string& step, const std::string& base) {
  const size_t at = step.find(base);
  return at == std::string::npos ? step : step.substr(0, at) + step.substr(at + base.size());
}
