#include "common/shared_messages.h"

#include "base/app_error.h"
#include "common/product.h"
#include "ui/message_box.h"

void ShowNotInstalled(long errorNumber) {
  ui::ShowError(kProgramRegistryError, AppError{errorNumber, "El programa no ha sido instalado debidamente."},
                kProductName);
}
