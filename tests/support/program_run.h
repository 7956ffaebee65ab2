// Starting one of the built programs from a test and waiting for its end.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

// Runs the program of the build's programs folder with the arguments and waits for it; its exit
// code, or kNoExitCode (reported as a test failure) when it did not start or had not ended after
// `milliseconds`, when it is ended.
DWORD RunProgram(const std::string& program, const std::vector<std::string>& arguments, DWORD milliseconds);

// A run whose standard error went to a file, as a script's redirection (2> file) gives it.
struct CapturedRun {
  DWORD exitCode = kNoExitCode;
  std::string errorOutput;  // as the program wrote it
};
CapturedRun RunProgramCapturingErrors(const std::string& program, const std::vector<std::string>& arguments,
                                      DWORD milliseconds);

// mkinstall.exe's sample installation in the folder; mkinstall's exit code.
DWORD MakeSampleInstallation(const std::string& folder);
