#include <windows.h>

#include "common/app_error.h"
#include "verifier/modVerif.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    StartVerifier();
  } catch (const ProgramEnd&) {
  }
  return 0;
}
