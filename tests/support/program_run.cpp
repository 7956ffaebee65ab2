/*
 * Builds a command line from the programs folder, the program's name and its arguments, runs it as
 * a child process and returns its exit code. The capturing variant also hands the child a file as
 * standard error and reads it back after the wait.
 */
#include "tests/support/program_run.h"

#include "base/text.h"
#include "tests/support/test_files.h"

DWORD RunProgram(const std::string& program, const std::vector<std::string>& arguments, DWORD milliseconds) {
  std::vector<std::wstring> line = {Widen(ProgramsFolder() + program)};
  for (const std::string& argument : arguments) line.push_back(Widen(argument));
  ChildProcess child(line);
  return child.WaitForExit(milliseconds);
}

CapturedRun RunProgramCapturingErrors(const std::string& program, const std::vector<std::string>& arguments,
                                      DWORD milliseconds) {
  const TempFolder folder;
  const std::string output = folder.path() + "stderr.txt";
  CapturedRun run;
  {
    // A child can use the file only if the handle itself is inheritable and the process is started
    // with inheritance on, hence TRUE here and inheritHandles below. The enclosing block closes
    // this side's handle before the file is read.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    const UniqueHandle file(CreateFileW(Widen(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdError = file.get();
    std::vector<std::wstring> line = {Widen(ProgramsFolder() + program)};
    for (const std::string& argument : arguments) line.push_back(Widen(argument));
    ChildProcess child(line, {.inheritHandles = true, .startup = &startup});
    run.exitCode = child.WaitForExit(milliseconds);
  }
  // Must happen while the temporary folder still exists, so the text is copied into the result
  // before returning.
  run.errorOutput = ReadWholeFile(output);
  return run;
}

// Far beyond mkinstall's run on a loaded machine: reached only by a hung run.
DWORD MakeSampleInstallation(const std::string& folder) { return RunProgram("mkinstall.exe", {folder}, 300000); }
