// Tsl110_USD: clears, after asking, the logged-in mark of every user of the main program.
#pragma once

// The whole program, as its entry point runs it. Returns the exit code.
int RunUserUnlockerProgram();
// The same, as the command line asks: unattended (/silencioso) it unlocks without asking and shows
// nothing. Returns the exit code (common/program_command_line.h).
int RunUserUnlockerFromCommandLine();

// The start routine: locate the main program, open and check the company-selection
// database, ask, update, close.
void StartUserUnlocker();
