/*
 * Runs the text helpers over tables of cases: counting and cutting by characters, reading numbers,
 * and comparing without regard to case. Each loop puts its case into a SCOPED_TRACE, so a failure
 * names the table row behind it.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, CharactersAreCountedAndCutWholeNotByteByByte) {
  struct Case {
    std::string text;
    size_t count, cut;
    std::string left;
  } cases[] = {
      {"Factura No. A-001", 17, 7, "Factura"},
      {"Panadería Santa Fe", 18, 9, "Panadería"},
      {"ÑÑÑ", 3, 2, "ÑÑ"},
      {"corto", 5, 40, "corto"},
      {"", 0, 3, ""},
      {"abc", 3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CharacterCount(c.text), c.count);
    EXPECT_EQ(LeftCharacters(c.text, c.cut), c.left);
  }
}

TEST(Text, ParseNumberTakesWhatReadsAsANumber) {
  struct Case {
    const char* text;
    bool number;
    double value;
  } cases[] = {
      {"2010", true, 2010}, {"0007", true, 7},           {" -2.5 ", true, -2.5}, {"+3", true, 3},
      {"1e3", true, 1000},  {".5", true, 0.5},           {"", false, 0},         {" ", false, 0},
      {"-", false, 0},      {"A-012", false, 0},         {"12a", false, 0},      {"1e", false, 0},
      {"1.2.3", false, 0},  {"Factura No. 7", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A value that no case expects: if ParseNumber returned true without storing its result, the
    // comparison below would fail. For text that is refused, the value is not looked at.
    double value = -99;
    EXPECT_EQ(ParseNumber(c.text, value), c.number);
    if (c.number) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(Text, CompareIgnoringCaseOrdersAsTheWindowsLocale) {
  struct Case {
    const char* a;
    const char* b;
    int sign;  // of CompareIgnoringCase(a, b)
  } cases[] = {
      {"Sí", "SÍ", 0},           {"PANADERÍA", "panadería", 0}, {"", "", 0},
      {"abc", "ABD", -1},        {"ABD", "abc", 1},             {"", "a", -1},
      {"Ñandú", "nandu", 1},     {"a", "", 1},                  {"Empresa 2", "empresa 10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int order = CompareIgnoringCase(c.a, c.b);
    // Reduces the result to its sign, since its size is not part of the check. "Empresa 2" against
    // "empresa 10" must give 1: the digits are ordered as characters, 2 after 1, not as the
    // numbers 2 and 10.
    EXPECT_EQ((order > 0) - (order < 0), c.sign);
    EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.sign == 0);
  }
}

}  // namespace
