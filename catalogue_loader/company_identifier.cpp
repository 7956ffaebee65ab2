#include "catalogue_loader/company_identifier.h"

#include <windows.h>

#include <cstdio>

#include "common/clock.h"
#include "common/ole_date.h"
#include "common/text.h"

std::string InstallationCode() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!GetComputerNameW(name, &size)) return {};
  return Narrow(std::wstring_view(name, size));
}

std::string NewCompanyIdentifier(const std::string& installationCode) {
  // The identifier made last in this process and how many followed it with the same text.
  static std::string lastMade;
  static int repeats = 0;

  DateParts now = SplitOleDate(Now());
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d-", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  std::string identifier = LeftCharacters(installationCode + stamp, kIdentifierLength);
  if (identifier != lastMade) {
    lastMade = identifier;
    repeats = 0;
    return identifier;
  }
  std::string tail = stamp + std::to_string(++repeats);
  return LeftCharacters(installationCode, kIdentifierLength - CharacterCount(tail)) + tail;
}
