// Dates as the programs hold them: OLE automation dates (days since 30 December 1899, the time
// of day as the fraction), split into calendar parts and back.
#pragma once

#include <string>

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
  int weekday = 6;  // 0 = Sunday ... 6 = Saturday
};

DateParts SplitOleDate(double oleDate);
double MakeOleDate(const DateParts& parts);

// "YYYY-MM-DD HH:MM:SS", the form dates take in the embedded database files.
std::string FormatIsoDateTime(double oleDate);
// Parses "YYYY-MM-DD[ HH:MM[:SS]]"; false when the text is not such a date.
bool ParseIsoDateTime(const std::string& text, double& oleDate);
