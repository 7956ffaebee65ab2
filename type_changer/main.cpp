#include <windows.h>

#include "type_changer/type_changer_program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunTypeChangerFromCommandLine(); }
