// Company identifiers (GUID_EMS): the text that ties a company data file to its catalogue row.
#pragma once

#include <string>

// The longest identifier the catalogue and the company files hold.
inline constexpr size_t kIdentifierLength = 40;

// The text that starts the identifiers this installation makes: the computer's name, which
// stays the same from scan to scan. Empty when the system cannot tell it.
std::string InstallationCode();

// A new identifier: installation code + "-" + yyyymmdd + "-" + hhnnss + "-", cut to 40
// characters, from the clock. One made in the same second as the previous one (or, with a code
// so long that the time is cut off, on the same day) gets a counter after the last hyphen
// instead; the code is then shortened so that date, time and counter stay within 40.
std::string NewCompanyIdentifier(const std::string& installationCode);
