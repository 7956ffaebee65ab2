#include <windows.h>

#include "verifier/modVerif.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunVerifierFromCommandLine(); }
