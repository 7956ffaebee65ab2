#pragma once

#include <string>

namespace db {

// True when the file starts with the Jet 4.0 header: bytes 00 01 00 00, then "Standard Jet DB".
bool IsJetDatabaseFile(const std::string& path);

}  // namespace db
