#include <windows.h>

#include "common/app_error.h"
#include "user_unlocker/modUS_Desbloq.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    StartUserUnlocker();
  } catch (const ProgramEnd&) {
  }
  return 0;
}
