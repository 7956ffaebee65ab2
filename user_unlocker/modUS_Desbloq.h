// Tsl110_USD: clears, after asking, the logged-in mark of every user of the main program.
#pragma once

#include <string>
#include <vector>

// The whole program as its entry point runs it, with the command line's arguments: unattended
// (/silencioso) it unlocks without asking and shows nothing. Returns the exit code
// (common/program_command_line.h).
int RunUserUnlockerProgram(const std::vector<std::string>& arguments);

// The start routine: locate the main program, open and check the company-selection
// database, ask, update, close.
void StartUserUnlocker();
