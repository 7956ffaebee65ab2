/*
 * Hands the process's command-line arguments to the installation verifier and exits with its
 * result.
 */
#include <windows.h>

#include "common/command_arguments.h"
#include "verifier/modVerif.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunVerifierProgram(CommandLineArguments()); }
