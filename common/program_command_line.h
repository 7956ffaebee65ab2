// How every program reads its command line. Without arguments a program runs exactly as it
// always has. With them it runs unattended (/silencioso), keeps a record of its changes
// (/bitacora:FILE), or shows its usage (a lone /?), and its exit code tells the outcome
// (run_outcome.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/command_arguments.h"

struct ProgramCommandLine {
  const char* program;                    // as the record names it, e.g. "Tsl110_TI"
  std::vector<ArgumentSyntax> arguments;  // the program's own, besides /silencioso and /bitacora
  std::string usage;  // the /? box's first lines, in Spanish: the syntax and the program's own arguments
};

// The arguments every program takes.
inline constexpr const char* kSilentArgument = "silencioso";
inline constexpr const char* kRecordArgument = "bitacora";
inline constexpr const char* kDiagnosisArgument = "diagnostico";

// The /? box: the program's usage, then what /bitacora does and the exit codes.
std::string UsageText(const ProgramCommandLine& commandLine);

// Runs `work` as the command line `words` (the arguments after the program's name) asks, under
// RunProgram (program_entry.h), and returns the exit code. The program's own arguments ask for
// a change without a window, so they are read only together with /silencioso or /diagnostico.
// /diagnostico runs unattended, proposing every change instead of making it
// (proposed_changes.h); without /silencioso one box at its end lists what the run would change
// and what would stop it. A command line
// that cannot be read, or whose record cannot be kept, runs nothing and shows no box: its reason
// goes to the record (when that could be started) and to the console the program was started
// from, and the exit code is 2.
int RunWithCommandLine(const ProgramCommandLine& commandLine, const std::vector<std::string>& words,
                       const std::function<void(const ProgramArguments&)>& work);

// A path given as an argument as a full path: the program may change its current folder later,
// and compares the path with those it builds. Unchanged when the system cannot complete it.
std::string ArgumentPath(const std::string& path);

// For `work`: an argument's value that the program cannot use (an unknown type, a folder that
// is not there). Records the reason and tells the console, with no box; the exit code becomes 2.
void RejectArgument(const std::string& reason);
