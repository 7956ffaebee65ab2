#include "db/ado_engine.h"

#include "common/app_error.h"

namespace db {

// The Jet engine is not built yet: a Jet file fails as it would where the provider is missing.
std::unique_ptr<ConnectionEngine> OpenAdoConnection(const std::string&, int) {
  throw AppError{3706, "Provider cannot be found. It may not be properly installed."};
}

}  // namespace db
