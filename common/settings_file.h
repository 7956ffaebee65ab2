// Settings files (INI) read and written value by value through the ANSI private-profile
// functions. A file named without a folder lives in the Windows directory.
#pragma once

#include <string>

// One value; empty text when the file, section or key is missing. Values longer than 1000
// characters come back cut.
std::string ReadIniValue(const std::string& fileName, const std::string& section, const std::string& key);

// Writes one value. With verify true the result is whether reading it back gives the same
// text (letter case ignored); otherwise whether the system reported success.
bool WriteIniValue(const std::string& fileName, const std::string& section, const std::string& key,
                   const std::string& value, bool verify);
