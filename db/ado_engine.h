// The ADO engine with the Jet 4.0 OLE DB provider, for the invoicing program's own databases.
// ADO is reached late-bound through IDispatch, as VB did without references: the same calls
// work with every ADO version from 2.5 to 6.1 and in both builds.
#pragma once

#include <memory>
#include <string>

#include "db/connection_text.h"
#include "db/engine.h"

namespace db {

std::unique_ptr<ConnectionEngine> OpenAdoConnection(const ConnectionText& connectionText, int timeoutSeconds);

// The criterion Recordset.Find takes: <column> = '<value>', every apostrophe of the value
// doubled so that it stays inside the quoted literal.
std::string AdoFindCriterion(const std::string& column, const std::string& value);

}  // namespace db
