#include <windows.h>

#include "share_check/modRedXP.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunShareCheckFromCommandLine(); }
