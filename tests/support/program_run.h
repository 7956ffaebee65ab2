// Starting one of the built programs from a test and waiting for its end.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The exit code RunProgram gives for a program that did not start or did not end in time.
inline constexpr DWORD kNoExitCode = static_cast<DWORD>(-1);

// Runs the program of the build's programs folder with the arguments and waits for it; its exit
// code. One that has not ended after `milliseconds` is ended.
DWORD RunProgram(const std::string& program, const std::vector<std::string>& arguments, DWORD milliseconds);

// mkinstall.exe's sample installation in the folder; mkinstall's exit code.
DWORD MakeSampleInstallation(const std::string& folder);
