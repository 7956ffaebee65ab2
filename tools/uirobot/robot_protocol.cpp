/*
 * Turns lists of fields into one log line and back, with backslash escapes keeping separators
 * inside a field apart from the real ones. The buttons field is nested: JoinButtons escapes each
 * caption, then JoinLogLine escapes the joined field again. A reader has to undo this in the
 * reverse order, SplitLogLine first and SplitButtons on the field it yields.
 */
#include "tools/uirobot/robot_protocol.h"

#include <cstdlib>

namespace uirobot {

namespace {

std::string Escape(std::string_view text, char alsoEscaped) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c == alsoEscaped) out += '\\';
        out += c;
    }
  }
  return out;
}

// Splits at each `separator` that is not part of an escape sequence; the parts stay escaped.
std::vector<std::string_view> SplitEscaped(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // Steps over the escaped character, so a\|b|c splits at the second bar into a\|b and c.
      ++i;
    } else if (text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  // What follows the last separator is a part too, so empty text gives one empty part.
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string EscapeField(std::string_view text) { return Escape(text, '\0'); }

std::string UnescapeField(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept as it stands.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    out += next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return out;
}

std::string JoinButtons(const std::vector<Button>& buttons) {
  std::string field;
  for (const Button& button : buttons) {
    if (!field.empty()) field += '|';
    field += std::to_string(button.first) + ":" + Escape(button.second, '|');
  }
  return field;
}

std::vector<Button> SplitButtons(std::string_view field) {
  std::vector<Button> buttons;
  // Without this, the one empty part would come back as a button with id 0.
  if (field.empty()) return buttons;
  for (std::string_view item : SplitEscaped(field, '|')) {
    size_t colon = item.find(':');
    // With no colon, the whole item is read as the id and the caption stays empty.
    int id = std::atoi(std::string(item.substr(0, colon)).c_str());
    std::string caption = colon == std::string_view::npos ? "" : UnescapeField(item.substr(colon + 1));
    buttons.emplace_back(id, caption);
  }
  return buttons;
}

std::vector<std::string> SplitLogLine(std::string_view line) {
  std::vector<std::string> fields;
  for (std::string_view part : SplitEscaped(line, '\t')) fields.push_back(UnescapeField(part));
  return fields;
}

std::string JoinLogLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += EscapeField(fields[i]);
  }
  return line;
}

}  // namespace uirobot
