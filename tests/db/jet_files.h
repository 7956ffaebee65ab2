// Files that carry the Jet 4.0 signature, so that db::Connection hands them to the ADO engine.
#pragma once

#include <string>

// The first page of a Jet 4.0 database as far as the signature goes; the rest is empty.
inline std::string JetFileBytes(const std::string& signature = "Standard Jet DB") {
  return std::string("\x00\x01\x00\x00", 4) + signature + std::string(1, '\0') + std::string(4076, '\0');
}
