// Company identifiers (GUID_EMS): the text that ties a company data file to its catalogue row.
#pragma once

#include <functional>
#include <string>

// The longest identifier the catalogue and the company files hold.
inline constexpr size_t kIdentifierLength = 40;

// The text that starts the identifiers this installation makes: the computer's name, which
// stays the same from scan to scan. Empty when the system cannot tell it.
std::string InstallationCode();

// Makes new identifiers: installation code + "-" + yyyymmdd + "-" + hhnnss + "-", cut to 40
// characters, from its clock. One made in the same second as the previous one (or, with a code
// so long that the time is cut off, on the same day) gets a counter after the last hyphen
// instead; the code is then shortened so that date, time and counter stay within 40. Its owner
// keeps it as long as identifiers must differ (the loader: its whole run, across rescans).
class CompanyIdentifiers {
 public:
  // `clock` gives the local time as an OLE automation date.
  explicit CompanyIdentifiers(std::function<double()> clock);

  std::string Next(const std::string& installationCode);

 private:
  std::function<double()> clock_;
  std::string lastMade_;  // the identifier made last without a counter
  int repeats_ = 0;       // how many followed it with the same text
};
