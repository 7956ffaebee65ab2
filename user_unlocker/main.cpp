/*
 * Hands the process's command-line arguments to the user unlocker and exits with its result.
 */
#include <windows.h>

#include "common/command_arguments.h"
#include "user_unlocker/modUS_Desbloq.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunUserUnlockerProgram(CommandLineArguments()); }
