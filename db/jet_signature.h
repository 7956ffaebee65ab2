// Which engine a database file goes to, told by its first bytes.
#pragma once

#include <string>

namespace db {

enum class DatabaseFileKind {
  Jet,         // starts with the Jet 4.0 header: bytes 00 01 00 00, then "Standard Jet DB"
  Other,       // any other file, and a file or folder that is not there (the engine reports it)
  Unreadable,  // there, but its first bytes cannot be read: held without sharing, locked, no rights
};

// `systemError` receives the system's error code when the file is unreadable.
DatabaseFileKind ClassifyDatabaseFile(const std::string& path, unsigned long& systemError);

}  // namespace db
