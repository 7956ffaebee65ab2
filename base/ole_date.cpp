/*
 * Converts between OLE dates and calendar parts, and between OLE dates and ISO text, by way of a
 * day count from 1970-01-01. DaysFromCivil and CivilFromDays are inverses and count years from
 * March, which puts the leap day last. SplitOleDate and MakeOleDate shift that count by kOleEpoch
 * and handle the time of day.
 */
#include "base/ole_date.h"

#include <cmath>
#include <cstdio>

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian), after H. Hinnant.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1 and
  // year 399 within it.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 30 December gives (153 * 9 + 2) / 5 + 29 = 304.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out first, so that dividing by 365 gives the year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(era * 400 + yoe + (m <= 2));
}

const long long kOleEpoch = DaysFromCivil(1899, 12, 30);

}  // namespace

DateParts SplitOleDate(double oleDate) {
  // The fraction is the time of day even for dates before the epoch (-1.25 is 29 Dec 1899 06:00).
  double whole = std::trunc(oleDate);
  long long seconds = std::llround(std::fabs(oleDate - whole) * 86400.0);
  long long days = static_cast<long long>(whole);
  if (seconds >= 86400) {
    seconds -= 86400;
    days += oleDate < 0 ? -1 : 1;
  }
  DateParts p;
  long long unixDays = kOleEpoch + days;
  CivilFromDays(unixDays, p.year, p.month, p.day);
  p.hour = static_cast<int>(seconds / 3600);
  p.minute = static_cast<int>(seconds / 60 % 60);
  p.second = static_cast<int>(seconds % 60);
  // The remainder can be negative, hence the 7 added: day -25569 gives -5 + 7 + 4 = 6, Saturday.
  p.weekday = static_cast<int>(((unixDays % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  return p;
}

double MakeOleDate(const DateParts& p) {
  long long days = DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - kOleEpoch;
  double time = (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0;
  // Before the epoch the time moves the value away from zero: 29 December 1899 06:00 is -1 - 0.25.
  return days >= 0 ? days + time : days - time;
}

std::string FormatIsoDateTime(double oleDate) {
  DateParts p = SplitOleDate(oleDate);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buffer;
}

bool ParseIsoDateTime(const std::string& text, double& oleDate) {
  DateParts p;
  p.hour = p.minute = p.second = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &p.year, &p.month, &p.day, &p.hour, &p.minute,
                      &p.second);
  // Four values mean an hour without minutes, which is refused.
  if (n != 3 && n != 5 && n != 6) return false;
  if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour > 23 || p.minute > 59 || p.second > 59)
    return false;
  oleDate = MakeOleDate(p);
  return true;
}
