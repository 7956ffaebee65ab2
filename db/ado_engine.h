// The ADO engine with the Jet 4.0 OLE DB provider, for the invoicing program's own databases.
#pragma once

#include <memory>
#include <string>

#include "db/engine.h"

namespace db {

std::unique_ptr<ConnectionEngine> OpenAdoConnection(const std::string& connectionText, int timeoutSeconds);

}  // namespace db
