// The embedded engine: SQLite files encrypted by SQLite3 Multiple Ciphers with its default
// cipher, keyed with the UTF-8 bytes of the database password.
#pragma once

#include <memory>
#include <string>

#include "db/connection_text.h"
#include "db/engine.h"

namespace db {

std::unique_ptr<ConnectionEngine> OpenEmbeddedConnection(const ConnectionText& connectionText, int timeoutSeconds);

// Creates a new encrypted database file and runs a schema script (several statements) in it.
// For the sample-installation maker and the tests; fails if the file exists.
void CreateEmbeddedDatabase(const std::string& path, const std::string& password, const std::string& schemaScript);

}  // namespace db
