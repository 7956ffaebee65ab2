/*
 * Hands the command line to the share check and returns its exit code.
 */
#include <windows.h>

#include "common/command_arguments.h"
#include "share_check/modRedXP.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunShareCheckProgram(CommandLineArguments()); }
