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

enum class ProgramRun { NotStarted, StillRunning, Ended };
// Runs the program file at `path` with the arguments, in its own folder, and waits up to
// `milliseconds` for its end. Ended with its exit code in `exitCode`; StillRunning when it
// outlasted the wait (it is left running); NotStarted when the system refused the start.
ProgramRun RunProgramToEnd(const std::string& path, const std::vector<std::string>& arguments, DWORD milliseconds,
                           DWORD& exitCode);

// True when this process runs with a user's full administrator rights after a UAC prompt (or
// with UAC off). False before Vista, where the question does not exist.
bool RunsElevated();

using ProgramStartFunction = std::function<bool(const std::string& path)>;
// Replaces the starter; an empty function restores the real one.
void SetProgramStartFunction(ProgramStartFunction function);
