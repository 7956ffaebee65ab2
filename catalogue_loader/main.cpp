#include <windows.h>

#include "catalogue_loader/modEMS_Cargar.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return RunLoaderFromCommandLine(); }
