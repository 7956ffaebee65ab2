#include "tests/support/program_run.h"

#include "base/text.h"
#include "tests/support/test_files.h"

DWORD RunProgram(const std::string& program, const std::vector<std::string>& arguments, DWORD milliseconds) {
  std::vector<std::wstring> line = {Widen(ProgramsFolder() + program)};
  for (const std::string& argument : arguments) line.push_back(Widen(argument));
  ChildProcess child(line);
  return child.WaitForExit(milliseconds);
}

// Far beyond mkinstall's run on a loaded machine: reached only by a hung run.
DWORD MakeSampleInstallation(const std::string& folder) { return RunProgram("mkinstall.exe", {folder}, 300000); }
