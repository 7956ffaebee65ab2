/*
 * Passes the command line's words to RunLoaderProgram and returns its exit code.
 */
#include <windows.h>

#include "catalogue_loader/modEMS_Cargar.h"
#include "common/command_arguments.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunLoaderProgram(CommandLineArguments()); }
