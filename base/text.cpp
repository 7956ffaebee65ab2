/*
 * Converts text between UTF-8, UTF-16 and the ANSI code page, and compares, cuts, counts and
 * parses it. ToWide and FromWide do the conversions, with UTF-16 as the middle step between UTF-8
 * and ANSI. The comparisons and ToUpper widen their input first so that Windows applies its own
 * case rules; counting, trimming and number parsing work on the bytes directly.
 */
#include "base/text.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>

namespace {

std::wstring ToWide(std::string_view bytes, UINT codePage) {
  // The Windows call treats a length of zero as an error, so empty text is answered here.
  if (bytes.empty()) return {};
  // The first call only measures, the second fills. The explicit length means no terminator is
  // counted.
  int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return wide;
}

std::string FromWide(std::wstring_view wide, UINT codePage) {
  if (wide.empty()) return {};
  int n = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string bytes(n, '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n,
                      nullptr, nullptr);
  return bytes;
}

// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 when the system cannot compare them.
int CompareWideIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                        b.data(), static_cast<int>(b.size()));
}

}  // namespace

std::wstring Widen(std::string_view utf8) { return ToWide(utf8, CP_UTF8); }
std::string Narrow(std::wstring_view wide) { return FromWide(wide, CP_UTF8); }
std::string ToAnsi(std::string_view utf8) { return FromWide(Widen(utf8), CP_ACP); }
std::string FromAnsi(std::string_view ansi) { return Narrow(ToWide(ansi, CP_ACP)); }
// A character the code page lacks comes back as a substitute, so the round trip differs.
bool FitsAnsiCodePage(std::string_view utf8) { return FromAnsi(ToAnsi(utf8)) == utf8; }

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  // CSTR_EQUAL is 2, so the results 1, 2 and 3 become -1, 0 and 1.
  return CompareWideIgnoringCase(Widen(a), Widen(b)) - CSTR_EQUAL;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return CompareIgnoringCase(a, b) == 0; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  std::wstring t = Widen(text), p = Widen(prefix);
  return t.size() >= p.size() && CompareWideIgnoringCase(std::wstring_view(t).substr(0, p.size()), p) == CSTR_EQUAL;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  std::wstring t = Widen(text), s = Widen(suffix);
  // The size check comes first, or the subtraction would wrap for a suffix longer than the text.
  return t.size() >= s.size() &&
         CompareWideIgnoringCase(std::wstring_view(t).substr(t.size() - s.size()), s) == CSTR_EQUAL;
}

std::string ToUpper(std::string_view text) {
  std::wstring wide = Widen(text);
  if (wide.empty()) return {};
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

std::string LeftCharacters(std::string_view text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so a cut falls only before a lead byte. For
    // "Sí" and count 1, the second lead byte, at index 1, ends the result: "S".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

bool ParseNumber(std::string_view text, double& value) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return false;
  std::string_view t = text.substr(begin, text.find_last_not_of(' ') + 1 - begin);
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // Counts the digits on both sides of the point, so "5." and ".5" pass but "." does not.
  size_t digits = 0;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  if (i != t.size()) return false;
  // strtod needs a terminated string, hence the copy. It alone would also accept "inf" or
  // hexadecimal, which the checks above exclude.
  value = std::strtod(std::string(t).c_str(), nullptr);
  return true;
}
