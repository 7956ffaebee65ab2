// Spanish display texts of dates, by the short format codes the programs use ("FSL", "FC",
// "BIM", "H-AMPM", ...).
#pragma once

#include <string>

// Formats `value`, an OLE automation date, by `code` (letter case ignored). `withYear` adds the
// year where the code allows it. A code ending with "-" gives "-" for an empty date (0) and
// for dates from 30 December 2099 on. A code the table does not know is used as a date pattern
// (d, dd, m, mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss, AM/PM, am/pm, "/" and ":" as the
// system's separators, "\x" and "..." for literal text; mm right after an hour means minutes);
// an empty pattern, and a value that is no date (outside the years 100 to 9999), give empty text.
std::string FormatDateCode(double value, const std::string& code, bool withYear);
