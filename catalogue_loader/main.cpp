#include <windows.h>

#include "catalogue_loader/frmEMS_Cargar.h"
#include "catalogue_loader/modEMS_Cargar.h"
#include "common/app_error.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    StartCatalogueLoader();
    RunCatalogueWindow();
  } catch (const ProgramEnd&) {
  }
  return 0;
}
