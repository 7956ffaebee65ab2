// Starting another program: no arguments, a normal focused window, no waiting for it. An
// elevated program never runs what users may write with its own rights: it has the desktop
// shell start the main program, or does not start it. Tests replace the starter to record the
// starts.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Starts the program file at `path` (the main program), in its own folder, with the rights of
// the user signed in to the desktop: an elevated process hands it to the desktop shell, whatever
// its manifest asks for. When the shell cannot start it, it is not started: a message says so
// and asks the user to start it from its shortcut. False when it was not started.
bool StartProgram(const std::string& path);

// Starts one of the suite's own programs (the share check) in its own folder, directly, so that
// it receives this process's rights. False when the system refuses.
bool StartSuiteProgram(const std::string& path);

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
// Replaces the starter of both kinds; an empty function restores the real one.
void SetProgramStartFunction(ProgramStartFunction function);
// Replaces only the desktop shell's part of StartProgram (a machine whose shell does not answer
// gives false); an empty function restores the real one.
void SetDesktopShellStartFunction(ProgramStartFunction function);
