// Starting another program: no arguments, a normal focused window, no waiting for it. An
// elevated program has the desktop shell start a program that does not ask for administrator
// rights, so that the main program never runs elevated. Tests replace the starter to record the
// starts.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Starts the program file at `path`, in its own folder. False when the system refuses.
bool StartProgram(const std::string& path);

// Runs the program file at `path` with the arguments, in its own folder and without a window of
// its own to show, and waits for its end (program_wait.cpp). False when the system refuses the
// start; otherwise its exit code in `exitCode`.
bool RunProgramToEnd(const std::string& path, const std::vector<std::string>& arguments, DWORD& exitCode);

// True when this process runs with a user's full administrator rights after a UAC prompt (or
// with UAC off). False before Vista, where the question does not exist.
bool RunsElevated();

using ProgramStartFunction = std::function<bool(const std::string& path)>;
// Replaces the starter; an empty function restores the real one.
void SetProgramStartFunction(ProgramStartFunction function);
