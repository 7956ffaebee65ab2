/*
 * Parses the script text into a list of steps, one a line. The first word of a line is looked up
 * in a table that gives the step's kind and the shape of its arguments; ReadArguments then reads
 * that shape into the step's general-purpose fields. Parsing stops at the first line that does not
 * fit. What the fields mean depends on the kind, so a new step needs a table entry and, if its
 * arguments have a new shape, a new case there.
 */
#include "tools/uirobot/script.h"

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "base/text.h"

namespace uirobot {

namespace {

// What follows a step's name on its line.
enum class Arguments { None, Button, Id, IdAndNumber, IdAndPoint, IdAndKey, IdAndText, Number, Text, Key };

struct StepSyntax {
  const char* name;
  StepKind kind;
  Arguments arguments;
};

// Step names are matched with their exact case, unlike the button and key names below.
const StepSyntax kSyntax[] = {
    {"answer", StepKind::Answer, Arguments::Button},
    {"click", StepKind::Click, Arguments::Id},
    {"command", StepKind::Command, Arguments::Id},
    {"select", StepKind::Select, Arguments::IdAndNumber},
    {"focus", StepKind::Focus, Arguments::Id},
    {"type", StepKind::Type, Arguments::IdAndText},
    {"wait", StepKind::Wait, Arguments::Number},
    {"waitwindow", StepKind::WaitWindow, Arguments::None},
    {"screenshot", StepKind::Screenshot, Arguments::Text},
    {"windowshot", StepKind::WindowShot, Arguments::Text},
    {"dialogshot", StepKind::DialogShot, Arguments::Text},
    {"close", StepKind::Close, Arguments::None},
    {"folder", StepKind::Folder, Arguments::Text},
    {"read", StepKind::Read, Arguments::Id},
    {"clickat", StepKind::ClickAt, Arguments::IdAndPoint},
    {"key", StepKind::Key, Arguments::IdAndKey},
    {"press", StepKind::Press, Arguments::IdAndNumber},
    {"readbutton", StepKind::ReadButton, Arguments::IdAndNumber},
    {"waitdialog", StepKind::WaitDialog, Arguments::None},
    {"mouse", StepKind::Mouse, Arguments::IdAndNumber},
    {"mousepress", StepKind::MousePress, Arguments::IdAndPoint},
    {"keyboard", StepKind::Keyboard, Arguments::Key},
    {"waitfocus", StepKind::WaitFocus, Arguments::Id},
    {"waitfile", StepKind::WaitFile, Arguments::Text},
    {"clickcell", StepKind::ClickCell, Arguments::IdAndPoint},
    {"readcell", StepKind::ReadCell, Arguments::IdAndPoint},
    {"waitcurrent", StepKind::WaitCurrent, Arguments::IdAndPoint},
    {"hovercell", StepKind::HoverCell, Arguments::IdAndPoint},
    {"hoverbutton", StepKind::HoverButton, Arguments::IdAndNumber},
};

// The keys a `keyboard` step may hold down, written before its key.
const std::pair<const char*, int> kHeldKeys[] = {{"Shift+", kHoldShift}, {"Ctrl+", kHoldControl}, {"Alt+", kHoldAlt}};

const std::pair<const char*, int> kButtonNames[] = {
    {"OK", IDOK}, {"Cancel", IDCANCEL}, {"Abort", IDABORT}, {"Retry", IDRETRY},
    {"Ignore", IDIGNORE}, {"Yes", IDYES}, {"No", IDNO},
};

const std::pair<const char*, int> kKeyNames[] = {
    {"Up", VK_UP},         {"Down", VK_DOWN},         {"Left", VK_LEFT},   {"Right", VK_RIGHT},
    {"Home", VK_HOME},     {"End", VK_END},           {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT},
    {"Space", VK_SPACE},   {"Enter", VK_RETURN},      {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},
    {"Delete", VK_DELETE},
};

// A whole decimal number (negative allowed), nothing else.
bool ReadNumber(const std::string& word, int& number) {
  if (word.empty()) return false;
  char* end = nullptr;
  // strtol stops at the first character it cannot use: "12x" leaves end at the x and is refused.
  long value = std::strtol(word.c_str(), &end, 10);
  if (*end != '\0') return false;
  number = static_cast<int>(value);
  return true;
}

bool ReadButton(const std::string& word, int& id) {
  for (const auto& [name, value] : kButtonNames) {
    if (EqualsIgnoringCase(word, name)) {
      id = value;
      return true;
    }
  }
  // A dialog's own buttons have no name here and are given by their numeric id.
  return ReadNumber(word, id);
}

bool ReadKey(const std::string& word, int& key) {
  for (const auto& [name, value] : kKeyNames) {
    if (EqualsIgnoringCase(word, name)) {
      key = value;
      return true;
    }
  }
  // A letter or a digit is its own virtual-key code (the capital letter).
  if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
    // For example, "a" and "A" both give 65. A digit is taken here too, so "5" means the 5 key
    // (code 53), not virtual-key code 5.
    key = std::toupper(static_cast<unsigned char>(word[0]));
    return true;
  }
  // "F5" gives function 5 and so VK_F1 + 4. A lone "F" was already taken as the letter above.
  int function = 0;
  if (word.size() >= 2 && (word[0] == 'F' || word[0] == 'f') && ReadNumber(word.substr(1), function) && function >= 1 &&
      function <= 12) {
    key = VK_F1 + function - 1;
    return true;
  }
  // The lower bound keeps out codes 0 to 9, so that a spelling such as "05" does not pass as a
  // code while "5" is a digit key.
  return ReadNumber(word, key) && key > 9 && key < 256;
}

// Splits off the first blank-separated word; `rest` is what follows the one blank after it.
std::string FirstWord(const std::string& text, std::string& rest) {
  // Just one blank is consumed. After two in a row the rest starts with a blank, the next word
  // comes out empty, and ReadNumber refuses it.
  size_t blank = text.find(' ');
  if (blank == std::string::npos) {
    rest.clear();
    return text;
  }
  rest = text.substr(blank + 1);
  return text.substr(0, blank);
}

// Returns false when the text does not fit the shape. The step may then be partly filled, and
// ParseScript discards it. The tests for an empty rest refuse surplus words.
bool ReadArguments(Arguments arguments, const std::string& text, Step& step) {
  std::string rest;
  std::string word = FirstWord(text, rest);
  switch (arguments) {
    case Arguments::None: return text.empty();
    case Arguments::Button: return rest.empty() && ReadButton(word, step.id);
    case Arguments::Id: return rest.empty() && ReadNumber(word, step.id);
    case Arguments::Number: return rest.empty() && ReadNumber(word, step.number) && step.number >= 0;
    case Arguments::IdAndNumber: {
      std::string afterId = rest;
      std::string second = FirstWord(afterId, rest);
      return rest.empty() && ReadNumber(word, step.id) && ReadNumber(second, step.number) && step.number >= 0;
    }
    case Arguments::IdAndPoint: {
      std::string afterId = rest;
      std::string x = FirstWord(afterId, rest);
      std::string afterX = rest;
      std::string y = FirstWord(afterX, rest);
      // This shape also carries a grid's row and column, or a toolbar command and its clicks.
      // Neither number is checked for its sign here, so negative values pass.
      return rest.empty() && ReadNumber(word, step.id) && ReadNumber(x, step.number) && ReadNumber(y, step.second);
    }
    case Arguments::IdAndKey: {
      std::string afterId = rest;
      std::string key = FirstWord(afterId, rest);
      return rest.empty() && ReadNumber(word, step.id) && ReadKey(key, step.number);
    }
    case Arguments::IdAndText:
      // The text is kept with its blanks and may be empty: "type 12" sets an empty text for
      // control 12.
      step.text = rest;
      return ReadNumber(word, step.id);
    case Arguments::Text:
      step.text = text;
      return !text.empty();
    case Arguments::Key: {
      step.second = 0;
      // Repeats until a pass strips no prefix, so the held keys may come in any order.
      // "Alt+Ctrl+X" loses "Alt+" in the first pass and "Ctrl+" in the second, leaving "X" with
      // second = 4 | 2 = 6.
      for (bool held = true; held;) {
        held = false;
        for (const auto& [prefix, bit] : kHeldKeys) {
          // A prefix with nothing after it is not stripped, so "Ctrl+" alone reaches ReadKey and
          // is refused there.
          if (!StartsWithIgnoringCase(word, prefix) || word.size() == std::string(prefix).size()) continue;
          step.second |= bit;
          word = word.substr(std::string(prefix).size());
          held = true;
        }
      }
      return rest.empty() && ReadKey(word, step.number);
    }
  }
  return false;
}

}  // namespace

// Steps are appended to what the vector already holds; on failure, those read before the bad line
// stay in it.
bool ParseScript(const std::string& utf8, std::vector<Step>& steps, std::string& error) {
  // A UTF-8 byte order mark would otherwise become part of the first line's step name, which would
  // then match nothing.
  std::string text = utf8.rfind("\xEF\xBB\xBF", 0) == 0 ? utf8.substr(3) : utf8;
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // getline splits at LF, so a CRLF file leaves a CR that would end up in the last argument.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    // Indentation is dropped here, but trailing blanks remain and count as part of a text
    // argument.
    line = line.substr(first);

    std::string rest;
    std::string name = FirstWord(line, rest);
    const StepSyntax* syntax = nullptr;
    for (const StepSyntax& candidate : kSyntax) {
      if (name == candidate.name) syntax = &candidate;
    }
    Step step;
    // The null test comes first, so an unknown name leaves this false without touching the syntax.
    const bool read = syntax != nullptr && ReadArguments(syntax->arguments, rest, step);
    // A mouse step clicks at least once.
    const bool clicks = syntax == nullptr || ((syntax->kind != StepKind::Mouse || step.number > 0) &&
                                              (syntax->kind != StepKind::MousePress || step.second > 0));
    // ReadArguments lets 0 through as a number, so the click count needs its own test: it is in
    // number for `mouse`, but in second for `mousepress`, where number holds the command.
    if (!read || !clicks) {
      error = "script line " + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
    // An unknown name has returned above, so syntax is not null here.
    step.kind = syntax->kind;
    step.line = number;
    step.source = line;
    steps.push_back(step);
  }
  return true;
}

}  // namespace uirobot
