/*
 * Splits a connection text into a map of keys and values in one pass from left to right, and
 * writes such a map back as text. Parsing removes the quotes that QuoteConnectionValue adds, so
 * the two must keep to the same quoting rules. Keys keep their spelling in the map and are
 * compared through SameKey.
 */
#include "db/connection_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace db {
namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

bool SameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string ConnectionText::Value(const std::string& key) const {
  // Keys that differ only in case are separate entries, and the first in byte order wins:
  // "PROVIDER" before "Provider".
  for (const auto& [k, v] : values)
    if (SameKey(k, key)) return v;
  return {};
}

ConnectionText ParseConnectionText(const std::string& text) {
  ConnectionText result;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find('=', i);
    // A remainder without '=' holds no pair and is dropped.
    if (eq == std::string::npos) break;
    std::string key = Trim(text.substr(i, eq - i));
    i = eq + 1;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      char quote = text[i++];
      while (i < text.size()) {
        if (text[i] == quote) {
          // Inside quotes a doubled quote is one character of the value: "a""b" gives a"b.
          if (i + 1 < text.size() && text[i + 1] == quote) {
            value += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value += text[i++];
      }
      // Anything between the closing quote and the next ';' is skipped.
      size_t semi = text.find(';', i);
      i = semi == std::string::npos ? text.size() : semi + 1;
    } else {
      size_t semi = text.find(';', i);
      size_t end = semi == std::string::npos ? text.size() : semi;
      value = Trim(text.substr(i, end - i));
      i = semi == std::string::npos ? text.size() : semi + 1;
    }
    // A key repeated in the same spelling keeps its last value.
    if (!key.empty()) result.values[key] = value;
  }
  return result;
}

std::string FormatConnectionText(const ConnectionText& text) {
  // Starting with Provider makes the loop skip it in any spelling, since it is written first.
  std::vector<std::string> keys = {"Provider"};
  std::string formatted;
  if (!text.Provider().empty()) formatted = "Provider=" + QuoteConnectionValue(text.Provider());
  for (const auto& [key, value] : text.values) {
    if (std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameKey(k, key); })) continue;
    keys.push_back(key);
    formatted += (formatted.empty() ? "" : ";") + key + "=" + QuoteConnectionValue(value);
  }
  return formatted;
}

std::string QuoteConnectionValue(const std::string& value) {
  // A space at either end needs quotes because the parser trims unquoted values.
  bool needs = value.find_first_of(";\"'") != std::string::npos ||
               (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!needs) return value;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace db
