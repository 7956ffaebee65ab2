/*
 * Checks FormatDateCode, which turns a date held as a double into Spanish text, following either a
 * short code or a free pattern. One parameterised test compares whole strings, and four tables
 * feed it: the codes over one sample moment, names and period borders, edge cases, and patterns. A
 * separate test at the end changes the user's date separator for a moment to show that the numeric
 * forms follow it.
 */
#include "common/date_codes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <limits>

#include "base/ole_date.h"

namespace {

// An OLE date counts days from 30 December 1899 and keeps the time of day as the fraction. So 0 is
// midnight of that day and 0.5 its noon.
double Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return MakeOleDate({year, month, day, hour, minute, second});
}

// Wednesday 5 January 2005, 14:07:09.
const double kSample = Date(2005, 1, 5, 14, 7, 9);

struct DateCase {
  double value;
  const char* code;
  // Matters only where the form has a year to drop: FL loses "del 2005" without it, while FCCC
  // gives "05-Ene" even with it. A pattern keeps its year regardless, as "d-m-yy" does below.
  bool withYear;
  std::string text;
};

// Lets GoogleTest show a failing case by its code and value; without it the struct would be
// printed as raw bytes. It must stay in the namespace of DateCase to be found.
std::ostream& operator<<(std::ostream& out, const DateCase& c) {
  return out << c.code << (c.withYear ? " with year " : " ") << c.value;
}

class FormatDateCodeTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatDateCodeTest, Text) {
  const DateCase& c = GetParam();
  EXPECT_EQ(FormatDateCode(c.value, c.code, c.withYear), c.text);
}

// The sample's parts can be told apart: with day 5 and month 1, FCU must give 01/05 and FC/ 05/01.
// The hour 14 shows whether a code uses the 12-hour clock, where it reads 2, and the single-digit
// day, minute and second show which forms pad with a zero.
INSTANTIATE_TEST_SUITE_P(
    CodeTable, FormatDateCodeTest,
    ::testing::Values(
        DateCase{kSample, "FL", true, "Miércoles, 5 de Enero del 2005"},
        DateCase{kSample, "FL", false, "Miércoles, 5 de Enero"},
        DateCase{kSample, "FL-HM", true, "Miércoles, 5 de Enero del 2005 14:07"},
        DateCase{kSample, "FL-HM", false, "Miércoles, 5 de Enero 14:07"},
        DateCase{kSample, "FSL", true, "5 de Enero del 2005"},
        DateCase{kSample, "FSL", false, "5 de Enero"},
        DateCase{kSample, "FSL-HM", true, "5 de Enero del 2005 14:07"},
        DateCase{kSample, "FSLH", false, "5 de Enero 14:07"},
        DateCase{kSample, "FSL-HMC", true, "5 de Enero del 2005 14:07:09"},
        DateCase{kSample, "FSLHC", false, "5 de Enero 14:07:09"},
        DateCase{kSample, "FSL2", true, "5 Enero 2005"},
        DateCase{kSample, "FS2", false, "5 Enero"},
        DateCase{kSample, "FC", true, "05-Ene-2005"},
        DateCase{kSample, "FC", false, "05-Ene"},
        DateCase{kSample, "FCC", true, "05-Ene-05"},
        DateCase{kSample, "FCC", false, "05-Ene"},
        DateCase{kSample, "FCCC", true, "05-Ene"},
        DateCase{kSample, "FCCC2", true, "5-Ene"},
        DateCase{kSample, "FCU", true, "01/05/2005"},
        DateCase{kSample, "FCU", false, "01/05"},
        DateCase{kSample, "FC/", true, "05/01/05"},
        DateCase{kSample, "FC/", false, "05/01"},
        DateCase{kSample, "DIA", true, "Miércoles"},
        DateCase{kSample, "FMA", true, "Enero del 2005"},
        DateCase{kSample, "FMA", false, "Enero"},
        DateCase{kSample, "FMAC", true, "Ene-2005"},
        DateCase{kSample, "FMAC", false, "Ene"},
        DateCase{kSample, "FDM", true, "5 de Enero"},
        DateCase{kSample, "FDM", false, "5 de Enero"},
        DateCase{kSample, "FDM2", true, "5 Enero"},
        DateCase{kSample, "MES", true, "Enero"},
        DateCase{kSample, "MES3", true, "Ene"},
        DateCase{kSample, "HM", true, "14:07"},
        DateCase{kSample, "BIM", true, "1er Bimestre del 2005"},
        DateCase{kSample, "BIM", false, "1er Bimestre"},
        DateCase{kSample, "TRIM", true, "1er Trimestre del 2005"},
        DateCase{kSample, "TRIM2", true, "1er y 2do Trimestre del 2005"},
        DateCase{kSample, "SEM", true, "1er Semestre del 2005"},
        DateCase{kSample, "H-AMPM", true, "2:07 PM"},
        DateCase{kSample, "H-AMPM-L", true, "2:07 pm"},
        DateCase{kSample, "HH-AMPM", true, "02:07 PM"},
        DateCase{kSample, "HMS-AMPM", true, "2:07:09 PM"},
        DateCase{kSample, "HMH", true, "14:07 Hrs"}));

// Dates on the borders of each period. Months 3 and 4 form the second pair, so 1 April is "2do
// Bimestre"; October opens the fourth quarter; 30 June still belongs to the first half-year and 1
// July to the second. TRIM2 names both quarters of the half-year. On the 12-hour clock the hours 0
// and 12 both read 12, told apart by AM and PM.
INSTANTIATE_TEST_SUITE_P(
    Names, FormatDateCodeTest,
    ::testing::Values(DateCase{Date(2005, 1, 3), "DIA", false, "Lunes"},
                      DateCase{Date(2005, 1, 9), "FL", false, "Domingo, 9 de Enero"},
                      DateCase{Date(2005, 1, 8), "DIA", false, "Sábado"},
                      DateCase{Date(2005, 9, 30), "FMAC", true, "Sep-2005"},
                      DateCase{Date(2005, 4, 1), "BIM", false, "2do Bimestre"},
                      DateCase{Date(2005, 12, 31), "BIM", false, "6to Bimestre"},
                      DateCase{Date(2005, 10, 1), "TRIM", false, "4to Trimestre"},
                      DateCase{Date(2005, 7, 1), "TRIM2", false, "3er y 4to Trimestre"},
                      DateCase{Date(2005, 6, 30), "SEM", false, "1er Semestre"},
                      DateCase{Date(2005, 7, 1), "SEM", false, "2do Semestre"},
                      DateCase{Date(2005, 1, 5, 0, 30), "H-AMPM", false, "12:30 AM"},
                      DateCase{Date(2005, 1, 5, 12, 30), "H-AMPM", false, "12:30 PM"},
                      DateCase{Date(2005, 1, 5, 9, 5), "HMH", false, "9:05 Hrs"}));

// Years before 2000 take "de" and later ones "del", except under FMA, which says "del 1999" too. A
// hyphen at the end of a code turns 0, and values from 73049 on, into "-"; 73048.99 is still 29
// December 2099 and is written out. Without the hyphen, 0 is an ordinary date. Values beyond the
// calendar and NaN give an empty text, for NaN even with the hyphen.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormatDateCodeTest,
    ::testing::Values(DateCase{kSample, "fsl", true, "5 de Enero del 2005"},
                      DateCase{Date(1999, 12, 30), "FSL", true, "30 de Diciembre de 1999"},
                      DateCase{Date(1999, 12, 30), "BIM", true, "6to Bimestre de 1999"},
                      DateCase{Date(1999, 12, 30), "FMA", true, "Diciembre del 1999"},
                      DateCase{Date(2000, 1, 1), "FSL", true, "1 de Enero del 2000"},
                      DateCase{0, "FSL", true, "30 de Diciembre de 1899"},
                      DateCase{0, "FSL-", true, "-"},
                      DateCase{73049, "FC-", true, "-"},
                      DateCase{80000, "FSL-", false, "-"},
                      DateCase{73048.99, "FC-", true, "29-Dic-2099"},
                      DateCase{kSample, "FSL-", true, "5 de Enero del 2005"},
                      DateCase{0, "FL-HM", false, "Sábado, 30 de Diciembre 00:00"},
                      DateCase{0, "FL-HM-", false, "-"},
                      DateCase{kSample, "FL-HM-", false, "Miércoles, 5 de Enero 14:07"},
                      DateCase{0, "-", false, "-"},
                      DateCase{kSample, "", false, ""},
                      DateCase{Date(9999, 12, 31, 23, 59, 59), "FSL-HMC", true, "31 de Diciembre del 9999 23:59:59"},
                      DateCase{Date(100, 1, 1), "FC", true, "01-Ene-0100"},
                      DateCase{1e300, "FSL", true, ""},
                      DateCase{-1e300, "FSL", true, ""},
                      DateCase{std::numeric_limits<double>::quiet_NaN(), "FSL-", true, ""}));

// Text that is not a code is read as a pattern. There mm is the month in "dd/mm/yyyy" but the
// minutes after hh, so "hh:mm" gives 14:07. The marker sets both the 12-hour clock and its own
// letter case, and quoted text is copied as it stands, so the D of "Día" is not taken for a day.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDateCodeTest,
    ::testing::Values(DateCase{kSample, "dd/mm/yyyy hh:nn:ss", true, "05/01/2005 14:07:09"},
                      DateCase{kSample, "d-m-yy", false, "5-1-05"},
                      DateCase{kSample, "hh:mm", false, "14:07"},
                      DateCase{kSample, "mmmm yyyy", false, "Enero 2005"},
                      DateCase{kSample, "h:nn AM/PM", false, "2:07 PM"},
                      DateCase{kSample, "hh:nn am/pm", false, "02:07 pm"},
                      DateCase{kSample, "\"Día\" d", false, "Día 5"}));

// The numeric forms use the system's date separator.
TEST(FormatDateCode, NumericFormsUseTheSystemDateSeparator) {
  // The separator is a setting of the user, not of this process, so it is saved first and the test
  // stops if it cannot be read. The tables above expect a slash and rely on the setting being one.
  wchar_t saved[8] = {};
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, saved, 8), 0);
  ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, L"."));
  const std::string monthDay = FormatDateCode(kSample, "FCU", true);
  const std::string dayMonth = FormatDateCode(kSample, "FC/", true);
  // In a pattern, too, the slash stands for the system's separator and is not copied literally.
  const std::string pattern = FormatDateCode(kSample, "dd/mm", false);
  // All texts are made by now and none has been compared, so a failing comparison cannot leave the
  // user's setting changed.
  SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDATE, saved);
  EXPECT_EQ(monthDay, "01.05.2005");
  EXPECT_EQ(dayMonth, "05.01.05");
  EXPECT_EQ(pattern, "05.01");
}

}  // namespace
