/*
 * Starts the program and hands its exit code to Windows.
 */
#include <windows.h>

#include "common/command_arguments.h"
#include "type_changer/type_changer_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunTypeChangerProgram(CommandLineArguments()); }
