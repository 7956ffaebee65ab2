#include "common/shared_messages.h"

#include "base/app_error.h"
#include "base/text.h"

std::string NotInstalledMessage(long errorNumber) {
  return std::string(kProgramRegistryError) + kLineBreak +
         AppError{errorNumber, "El programa no ha sido instalado debidamente."}.Format();
}
