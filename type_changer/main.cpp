#include <windows.h>

#include "common/app_error.h"
#include "common/product.h"
#include "type_changer/frmTipoInst.h"
#include "ui/message_box.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  try {
    frmTipoInst form;
    if (form.Load()) {
      form.Show();
      ui::RunUntilClosed(form);
    }
  } catch (const AppError& error) {
    ui::ShowMessage(error.Format(), kProductName, MB_ICONERROR | MB_OK);
  } catch (const ProgramEnd&) {
  }
  return 0;
}
