/*
 * Builds the two-line refusal for an installation that cannot be identified and passes it to
 * ShowRefusal, which also sets the outcome.
 */
#include "common/shared_messages.h"

#include "base/app_error.h"
#include "base/text.h"
#include "common/product.h"
#include "common/run_outcome.h"
#include "ui/message_box.h"

void ShowNotInstalled(long errorNumber) {
  const AppError error{errorNumber, "El programa no ha sido instalado debidamente."};
  ShowRefusal(kProgramRegistryError + std::string(kLineBreak) + error.Format(), kProductName);
}
