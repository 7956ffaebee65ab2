/*
 * Converts text between UTF-8, UTF-16 and the system's ANSI code page, with UTF-16 as the middle
 * step of each conversion. Comparisons and upper-casing widen their UTF-8 input first, so that
 * Windows applies its own case rules to letters outside ASCII. ToAnsi can lose text: a character
 * the code page lacks is replaced.
 */
#include "common/text.h"

#include <windows.h>

namespace {

std::wstring ToWide(std::string_view bytes, UINT codePage) {
  // Windows treats a length of 0 as an error, so empty text is answered here.
  if (bytes.empty()) return {};
  // The first call only measures; as the length is given explicitly, no terminator is counted or
  // written.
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

// Returns the CSTR_ codes, where 0 means failure and not equality; compare the result with
// CSTR_EQUAL.
int CompareIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                        b.data(), static_cast<int>(b.size()));
}

}  // namespace

std::wstring Widen(std::string_view utf8) { return ToWide(utf8, CP_UTF8); }
std::string Narrow(std::wstring_view wide) { return FromWide(wide, CP_UTF8); }
std::string ToAnsi(std::string_view utf8) { return FromWide(Widen(utf8), CP_ACP); }
std::string FromAnsi(std::string_view ansi) { return Narrow(ToWide(ansi, CP_ACP)); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return CompareIgnoringCase(Widen(a), Widen(b)) == CSTR_EQUAL;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  std::wstring t = Widen(text), p = Widen(prefix);
  return t.size() >= p.size() && CompareIgnoringCase(std::wstring_view(t).substr(0, p.size()), p) == CSTR_EQUAL;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  std::wstring t = Widen(text), s = Widen(suffix);
  // The size test must come first: with a longer suffix the unsigned subtraction would wrap round.
  return t.size() >= s.size() &&
         CompareIgnoringCase(std::wstring_view(t).substr(t.size() - s.size()), s) == CSTR_EQUAL;
}

std::string ToUpper(std::string_view text) {
  std::wstring wide = Widen(text);
  if (wide.empty()) return {};
  CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

std::string TrimRight(std::string_view text) {
  // Only spaces are trimmed; tabs and line breaks stay.
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}
