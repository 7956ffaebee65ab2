// Connection texts of the form "Provider=...;Data Source=...;Jet OLEDB:Database Password=...".
#pragma once

#include <map>
#include <string>

namespace db {

struct ConnectionText {
  // Keys as written; looked up ignoring letter case.
  std::map<std::string, std::string> values;

  // The value of a key, letter case of the key ignored; empty when absent.
  std::string Value(const std::string& key) const;
  std::string Provider() const { return Value("Provider"); }
  std::string DataSource() const { return Value("Data Source"); }
  std::string Password() const { return Value("Jet OLEDB:Database Password"); }
};

// Splits at ';' into key=value pairs; a value may be quoted with " or ' (a doubled quote inside
// stands for one) so that it can hold ';'. Blanks around keys and unquoted values are dropped.
ConnectionText ParseConnectionText(const std::string& text);

// The text again from its parts: Provider first, then the other keys, each once (as Value finds
// it), values quoted where needed. What it names is exactly what the parts hold.
std::string FormatConnectionText(const ConnectionText& text);

// Quotes a value when it needs it, so that ParseConnectionText gives it back unchanged.
std::string QuoteConnectionValue(const std::string& value);

}  // namespace db
