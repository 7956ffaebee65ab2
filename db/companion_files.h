// The files a database engine keeps beside a database while it works on it: they carry the
// database's name with an ending of their own, and are never databases themselves.
#pragma once

#include <string>

namespace db {

// True for the embedded engine's rollback journal, write-ahead log and its index
// ("X.md_-journal", "X.md_-wal", "X.md_-shm") and for Jet's lock file ("X.ldb").
bool IsEngineCompanionFile(const std::string& fileName);

}  // namespace db
