#include <windows.h>

#include "common/app_error.h"
#include "common/product.h"
#include "share_check/modRedXP.h"
#include "ui/message_box.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    StartShareCheck();
  } catch (const AppError& error) {
    ui::ShowMessage(error.Format(), kProductName, MB_ICONERROR | MB_OK);
  }
  return 0;
}
