// Text inside the programs is UTF-8; these convert it at the Windows API boundary and
// compare it the way Windows does.
#pragma once

#include <string>
#include <string_view>

// UTF-8 <-> UTF-16 for the wide (...W) functions.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// UTF-8 <-> the system ANSI code page, for settings files and the registry (...A functions).
std::string ToAnsi(std::string_view utf8);
std::string FromAnsi(std::string_view ansi);
// Whether the text survives the way through the system ANSI code page unchanged, as a value
// stored in a settings file or the registry must.
bool FitsAnsiCodePage(std::string_view utf8);

// Order ignoring letter case as the Windows locale sees it: below zero when `a` comes first,
// zero when the two are equal ("Sí" equals "SÍ"), above zero when `b` comes first.
int CompareIgnoringCase(std::string_view a, std::string_view b);
// Equality ignoring letter case the same way.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

// Upper case as the Windows locale sees it.
std::string ToUpper(std::string_view text);

// Removes trailing blanks (spaces only, as the programs' right-trim did).
std::string TrimRight(std::string_view text);

// Length in characters (not bytes) and the first `count` characters of a UTF-8 text, as the
// databases count a text field's defined size.
size_t CharacterCount(std::string_view text);
std::string LeftCharacters(std::string_view text, size_t count);

// True when the text reads as a number (blanks around it, a sign, digits with at most one
// decimal point, an optional exponent); the number is stored in `value`.
bool ParseNumber(std::string_view text, double& value);

// Line break used in every message.
inline constexpr const char* kLineBreak = "\r\n";
