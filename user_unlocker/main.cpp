#include <windows.h>

#include "user_unlocker/modUS_Desbloq.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunUserUnlockerFromCommandLine(); }
