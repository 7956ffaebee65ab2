// The ADO engine with the Jet 4.0 OLE DB provider, for the invoicing program's own databases.
// ADO is reached late-bound through IDispatch, as VB did without references: the same calls
// work with every ADO version from 2.5 to 6.1 and in both builds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/connection_text.h"
#include "db/engine.h"

namespace db {

std::unique_ptr<ConnectionEngine> OpenAdoConnection(const ConnectionText& connectionText, int timeoutSeconds);

// Creates a new Jet 4.0 database (engine type 5) with the provider's password through
// ADOX.Catalog and runs Jet SQL statements (CREATE TABLE ...) in it, then closes it. For the
// self-test of the release build; fails if the file exists.
void CreateJetDatabase(const std::string& path, const std::string& password, const std::vector<std::string>& statements);

// Whether this process can reach the Jet 4.0 OLE DB provider (it is registered only for 32-bit
// processes on Windows).
bool JetProviderRegistered();

// The criterion Recordset.Find takes: <column> = '<value>', every apostrophe of the value
// doubled so that it stays inside the quoted literal.
std::string AdoFindCriterion(const std::string& column, const std::string& value);

}  // namespace db
