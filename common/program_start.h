// Starting another program: no arguments, a normal focused window, no waiting for it. An
// elevated program has the desktop shell start a program that does not ask for administrator
// rights, so that the main program never runs elevated. Tests replace the starter to record the
// starts.
#pragma once

#include <functional>
#include <string>

// Starts the program file at `path`, in its own folder. False when the system refuses.
bool StartProgram(const std::string& path);

// True when this process runs with a user's full administrator rights after a UAC prompt (or
// with UAC off). False before Vista, where the question does not exist.
bool RunsElevated();

using ProgramStartFunction = std::function<bool(const std::string& path)>;
// Replaces the starter; an empty function restores the real one.
void SetProgramStartFunction(ProgramStartFunction function);
