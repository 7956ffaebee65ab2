// Starting another program: no arguments, a normal focused window, no waiting for it. An
// elevated program has the desktop shell start a program that does not ask for administrator
// rights, so that the main program never runs elevated. Tests replace the starter to record the
// starts.
#pragma once

#include <functional>
#include <string>

// Starts the program file at `path`, in its own folder. False when the system refuses.
bool StartProgram(const std::string& path);

using ProgramStartFunction = std::function<bool(const std::string& path)>;
// Replaces the starter; an empty function restores the real one.
void SetProgramStartFunction(ProgramStartFunction function);
