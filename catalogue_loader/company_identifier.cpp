/*
 * Makes identifiers from the computer's name and a clock. A CompanyIdentifiers object remembers
 * the last one it made without a counter, so it notices repeats of its own only.
 */
#include "catalogue_loader/company_identifier.h"

#include <windows.h>

#include <cstdio>

#include "base/ole_date.h"
#include "base/text.h"

std::string InstallationCode() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return {};
  return Narrow(std::wstring_view(name, size));
}

CompanyIdentifiers::CompanyIdentifiers(std::function<double()> clock) : clock_(std::move(clock)) {}

std::string CompanyIdentifiers::Next(const std::string& installationCode) {
  DateParts now = SplitOleDate(clock_());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d-", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  std::string identifier = LeftCharacters(installationCode + stamp, kIdentifierLength);
  if (identifier != lastMade_) {
    lastMade_ = identifier;
    repeats_ = 0;
    return identifier;
  }
  // The stamp takes 17 characters, so the first repeat has a tail of 18 and keeps at most 22 of
  // the code. lastMade_ is left alone, so further repeats count 2, 3 and on.
  std::string tail = stamp + std::to_string(++repeats_);
  return LeftCharacters(installationCode, kIdentifierLength - CharacterCount(tail)) + tail;
}
