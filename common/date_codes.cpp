/*
 * Turns an OLE automation date into Spanish text according to a short code or a free pattern.
 * FormatDateCode strips a trailing dash option, turns away values outside the date range, splits
 * the rest into DateParts and passes them to Build. FormOf looks the code up in kCodes; what
 * matches no entry is taken as a pattern, which FormatPattern reads from left to right. Month and
 * weekday names are fixed here, while the separators of patterns and of the two numeric forms come
 * from the user's Windows locale, so those results can differ between machines.
 */
#include "common/date_codes.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/ole_date.h"
#include "base/text.h"

namespace {

constexpr const char* kMonthNames[] = {"Enero",  "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                       "Julio",  "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
// By DateParts::weekday, 0 = Sunday.
constexpr const char* kWeekdayNames[] = {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado"};

constexpr const char* kTwoMonthNames[] = {"1er Bimestre", "2do Bimestre", "3er Bimestre",
                                          "4to Bimestre", "5to Bimestre", "6to Bimestre"};
constexpr const char* kThreeMonthNames[] = {"1er Trimestre", "2do Trimestre", "3er Trimestre", "4to Trimestre"};
constexpr const char* kTwoQuarterNames[] = {"1er y 2do Trimestre", "3er y 4to Trimestre"};
constexpr const char* kSixMonthNames[] = {"1er Semestre", "2do Semestre"};

// From this date on (30 December 2099 00:00) a date counts as empty for the dash option.
constexpr double kDashFrom = 73049;
// The dates an OLE automation date can hold: 1 January 100 to 31 December 9999.
constexpr double kFirstDate = -657434;
// Exclusive: one day past 31 December 9999, so that times during that last day still pass.
constexpr double kPastLastDate = 2958466;

// A new value needs its own case in Build; without one the switch ends in an empty text.
enum class Form {
  LongDate, LongDateTime, DayMonth, DayMonthTime, DayMonthSeconds, DayMonthPlain, ShortDate, ShortDateShortYear,
  ShortDayMonth, ShortDayMonthPlain, MonthDay, DayMonthNumeric, Weekday, MonthYear, MonthAbbreviationYear,
  DayOfMonth, DayOfMonthPlain, Month, MonthAbbreviation, Time, TwoMonths, ThreeMonths, TwoQuarters, SixMonths,
  Clock12, Clock12Lower, Clock12TwoDigits, Clock12Seconds, TimeHours, Pattern
};

// Another spelling for an existing layout needs only one more row in kCodes; a new layout also
// needs a Form value and a case in Build.
struct DateCode {
  const char* code;
  Form form;
};

// In the order they are tried; codes sharing a form are synonyms.
constexpr DateCode kCodes[] = {
    {"FL", Form::LongDate},          {"FL-HM", Form::LongDateTime},
    {"FSL", Form::DayMonth},         {"FSL-HM", Form::DayMonthTime},
    {"FSLH", Form::DayMonthTime},    {"FSL-HMC", Form::DayMonthSeconds},
    {"FSLHC", Form::DayMonthSeconds}, {"FSL2", Form::DayMonthPlain},
    {"FS2", Form::DayMonthPlain},    {"FC", Form::ShortDate},
    {"FCC", Form::ShortDateShortYear}, {"FCCC", Form::ShortDayMonth},
    {"FCCC2", Form::ShortDayMonthPlain}, {"FCU", Form::MonthDay},
    {"FC/", Form::DayMonthNumeric},  {"DIA", Form::Weekday},
    {"FMA", Form::MonthYear},        {"FMAC", Form::MonthAbbreviationYear},
    {"FDM", Form::DayOfMonth},       {"FDM2", Form::DayOfMonthPlain},
    {"MES", Form::Month},            {"MES3", Form::MonthAbbreviation},
    {"HM", Form::Time},              {"BIM", Form::TwoMonths},
    {"TRIM", Form::ThreeMonths},     {"TRIM2", Form::TwoQuarters},
    {"SEM", Form::SixMonths},        {"H-AMPM", Form::Clock12},
    {"H-AMPM-L", Form::Clock12Lower}, {"HH-AMPM", Form::Clock12TwoDigits},
    {"HMS-AMPM", Form::Clock12Seconds}, {"HMH", Form::TimeHours},
};

// Codes win over patterns, in either letter case: "hm" is the code HM and gives 09:05, where
// reading it as a pattern would give 95. A code that is not in the table is never refused, only
// read as a pattern.
Form FormOf(const std::string& code) {
  for (const DateCode& entry : kCodes)
    if (EqualsIgnoringCase(code, entry.code)) return entry.form;
  return Form::Pattern;
}

std::string TwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

std::string FourDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

std::string LocaleText(LCTYPE type, const char* fallback) {
  wchar_t text[8] = {};
  // The count returned includes the terminating null, so 1 means an empty separator and 0 a
  // failure, such as a separator too long for the buffer. Both give the fallback.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, text, 8) <= 1) return fallback;
  return Narrow(text);
}

std::string DateSeparator() { return LocaleText(LOCALE_SDATE, "/"); }
std::string TimeSeparator() { return LocaleText(LOCALE_STIME, ":"); }

// The pieces a form is built from.
struct Pieces {
  // Month (1 to 12) and weekday (0 to 6) index the name tables unchecked, so these parts must come
  // from a valid date; FormatDateCode tests the range before it splits the value.
  DateParts p;
  std::string Month() const { return kMonthNames[p.month - 1]; }
  // Cuts bytes, not characters, which works because every month name is plain ASCII.
  std::string MonthAbbreviation() const { return Month().substr(0, 3); }
  std::string Weekday() const { return kWeekdayNames[p.weekday]; }
  std::string D() const { return std::to_string(p.day); }
  std::string DD() const { return TwoDigits(p.day); }
  std::string MM() const { return TwoDigits(p.month); }
  std::string YYYY() const { return FourDigits(p.year); }
  std::string YY() const { return TwoDigits(p.year % 100); }
  // Brings its own leading blank: " del 2024" from 2000 on, " de 1999" before.
  std::string Y() const { return (p.year >= 2000 ? " del " : " de ") + YYYY(); }
  std::string HoursMinutes() const { return TwoDigits(p.hour) + ":" + TwoDigits(p.minute); }
  // Hours 0 and 12 both read 12, and 13 reads 1.
  int Hour12() const { return p.hour % 12 == 0 ? 12 : p.hour % 12; }
  std::string Suffix(bool lower) const {
    if (p.hour < 12) return lower ? "am" : "AM";
    return lower ? "pm" : "PM";
  }
};

std::string FormatPattern(const Pieces& x, const std::string& pattern);

// `separator` + `year` when the year is asked for.
std::string YearPart(bool withYear, const char* separator, const std::string& year) {
  if (!withYear) return {};
  std::string text = separator;
  return text += year;
}

std::string Build(Form form, const Pieces& x, bool withYear, const std::string& code) {
  // Empty when no year is asked for, so the forms that append it need no test of their own. Forms
  // that join the year differently use YearPart.
  const std::string y = withYear ? x.Y() : "";
  switch (form) {
    case Form::LongDate: return x.Weekday() + ", " + x.D() + " de " + x.Month() + y;
    case Form::LongDateTime: return x.Weekday() + ", " + x.D() + " de " + x.Month() + y + " " + x.HoursMinutes();
    case Form::DayMonth: return x.D() + " de " + x.Month() + y;
    case Form::DayMonthTime: return x.D() + " de " + x.Month() + y + " " + x.HoursMinutes();
    case Form::DayMonthSeconds:
      return x.D() + " de " + x.Month() + y + " " + x.HoursMinutes() + ":" + TwoDigits(x.p.second);
    case Form::DayMonthPlain: return x.D() + " " + x.Month() + YearPart(withYear, " ", x.YYYY());
    case Form::ShortDate: return x.DD() + "-" + x.MonthAbbreviation() + YearPart(withYear, "-", x.YYYY());
    case Form::ShortDateShortYear: return x.DD() + "-" + x.MonthAbbreviation() + YearPart(withYear, "-", x.YY());
    case Form::ShortDayMonth: return x.DD() + "-" + x.MonthAbbreviation();
    case Form::ShortDayMonthPlain: return x.D() + "-" + x.MonthAbbreviation();
    case Form::MonthDay: {
      const std::string s = DateSeparator();
      // Month first: 5 March 2024 gives 03/05/2024 where the locale's separator is a slash.
      return x.MM() + s + x.DD() + YearPart(withYear, s.c_str(), x.YYYY());
    }
    case Form::DayMonthNumeric: {
      const std::string s = DateSeparator();
      // Day first and a two-digit year: 5 March 2024 gives 05/03/24 with the same separator.
      return x.DD() + s + x.MM() + YearPart(withYear, s.c_str(), x.YY());
    }
    case Form::Weekday: return x.Weekday();
    case Form::MonthYear: return x.Month() + YearPart(withYear, " del ", x.YYYY());
    case Form::MonthAbbreviationYear: return x.MonthAbbreviation() + YearPart(withYear, "-", x.YYYY());
    case Form::DayOfMonth: return x.D() + " de " + x.Month();
    case Form::DayOfMonthPlain: return x.D() + " " + x.Month();
    case Form::Month: return x.Month();
    case Form::MonthAbbreviation: return x.MonthAbbreviation();
    case Form::Time: return x.HoursMinutes();
    // Integer division maps a month to its period: March gives (3 - 1) / 2 = 1, the 2do Bimestre,
    // and in the next case August gives (8 - 1) / 3 = 2, the 3er Trimestre.
    case Form::TwoMonths: return kTwoMonthNames[(x.p.month - 1) / 2] + y;
    case Form::ThreeMonths: return kThreeMonthNames[(x.p.month - 1) / 3] + y;
    case Form::TwoQuarters: return kTwoQuarterNames[(x.p.month - 1) / 6] + y;
    case Form::SixMonths: return kSixMonthNames[(x.p.month - 1) / 6] + y;
    case Form::Clock12: return std::to_string(x.Hour12()) + ":" + TwoDigits(x.p.minute) + " " + x.Suffix(false);
    case Form::Clock12Lower: return std::to_string(x.Hour12()) + ":" + TwoDigits(x.p.minute) + " " + x.Suffix(true);
    case Form::Clock12TwoDigits: return TwoDigits(x.Hour12()) + ":" + TwoDigits(x.p.minute) + " " + x.Suffix(false);
    case Form::Clock12Seconds:
      return std::to_string(x.Hour12()) + ":" + TwoDigits(x.p.minute) + ":" + TwoDigits(x.p.second) + " " +
             x.Suffix(false);
    case Form::TimeHours: return std::to_string(x.p.hour) + ":" + TwoDigits(x.p.minute) + " Hrs";
    // The pattern itself decides whether a year appears; withYear has no effect here.
    case Form::Pattern: return FormatPattern(x, code);
  }
  return {};
}

// Length of the run of `letter` (either case) starting at `i`.
size_t RunLength(const std::string& pattern, size_t i, char letter) {
  size_t n = 0;
  while (i + n < pattern.size() && std::tolower(static_cast<unsigned char>(pattern[i + n])) == letter) ++n;
  return n;
}

bool StartsWithAt(const std::string& pattern, size_t i, const char* token) {
  // A remainder shorter than the token compares unequal, so callers need no test for the end of
  // the pattern, but i must not exceed its size.
  return pattern.compare(i, std::char_traits<char>::length(token), token) == 0;
}

// With a slash and a colon as separators, "dd/mm h:mm am/pm" for 5 March at 14:07 gives "05/03
// 2:07 pm". The first mm is the month, the second follows an hour and so is the minutes, and the
// suffix turns 14 into 2.
std::string FormatPattern(const Pieces& x, const std::string& pattern) {
  std::string text;
  bool afterHour = false;  // "m" right after an hour means minutes
  // The 12-hour clock applies to the whole pattern when it holds a suffix.
  const bool clock12 = pattern.find("AM/PM") != std::string::npos || pattern.find("am/pm") != std::string::npos;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    // The suffix is taken whole, all five characters at once; otherwise its m's would be read as
    // months or minutes.
    if (StartsWithAt(pattern, i, "AM/PM") || StartsWithAt(pattern, i, "am/pm")) {
      text += x.Suffix(pattern[i] == 'a');
      i += 5;
      continue;
    }
    if (c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 'n' || c == 's') {
      size_t n = RunLength(pattern, i, c);
      if (c == 'd') {
        text += n == 1 ? x.D() : x.DD();
        n = std::min<size_t>(n, 2);
      } else if (c == 'm' && afterHour && n <= 2) {
        text += n == 1 ? std::to_string(x.p.minute) : TwoDigits(x.p.minute);
      } else if (c == 'm') {
        if (n >= 4) text += x.Month(), n = 4;
        else if (n == 3) text += x.MonthAbbreviation();
        else text += n == 1 ? std::to_string(x.p.month) : x.MM();
      } else if (c == 'y') {
        if (n >= 4) text += x.YYYY(), n = 4;
        else text += x.YY(), n = std::min<size_t>(n, 2);
      } else {
        int value = c == 'h' ? (clock12 ? x.Hour12() : x.p.hour) : c == 'n' ? x.p.minute : x.p.second;
        n = std::min<size_t>(n, 2);
        text += n == 1 ? std::to_string(value) : TwoDigits(value);
      }
      // Separators and quoted text leave the flag alone, so the mm of "hh:mm" still means minutes;
      // any other date or time letter clears it.
      afterHour = c == 'h';
      // By now n is the number of letters used up, which can be less than the length of the run.
      i += n;
      continue;
    }
    if (c == '/') {
      text += DateSeparator();
    } else if (c == ':') {
      text += TimeSeparator();
    } else if (c == '\\' && i + 1 < pattern.size()) {
      // Steps onto the character after the backslash and copies it as it is, so \d prints the
      // letter d instead of the day.
      text += pattern[++i];
    } else if (c == '"') {
      size_t end = pattern.find('"', i + 1);
      // An unclosed quote makes the rest of the pattern literal. The step at the end of the loop
      // then puts i past the size, which the loop's test allows for.
      if (end == std::string::npos) end = pattern.size();
      text += pattern.substr(i + 1, end - i - 1);
      i = end;
    } else {
      text += pattern[i];
    }
    ++i;
  }
  return text;
}

}  // namespace

std::string FormatDateCode(double value, const std::string& code, bool withYear) {
  const bool dash = !code.empty() && code.back() == '-';
  const std::string lookup = dash ? code.substr(0, code.size() - 1) : code;
  // Comes before the range test, so a value beyond the last date also shows as a dash when the
  // option is given. Without the option 0 is an ordinary date: "FC-" gives "-", and "FC" gives
  // 30-Dic-1899.
  if (dash && (value == 0 || value >= kDashFrom)) return "-";
  // Written as a negated condition so that NaN, which fails every comparison, is turned away as
  // well.
  if (!(value >= kFirstDate && value < kPastLastDate)) return {};  // no date: nothing to show
  const Pieces pieces{SplitOleDate(value)};
  return Build(FormOf(lookup), pieces, withYear, lookup);
}
