/*
 * Copies a statement from left to right in one pass, changing only what lies outside quotes and
 * brackets. Quoted stretches are copied whole, words are compared whole without regard to case,
 * and the last word is remembered to recognise the star of a DELETE.
 */
#include "db/jet_sql.h"

#include <cctype>
#include <string_view>

namespace db {
namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string RewriteJetStatement(const std::string& statement) {
  std::string out;
  std::string previousWord;  // the last word copied, to recognise "DELETE *"
  size_t i = 0;
  const size_t n = statement.size();
  while (i < n) {
    char c = statement[i];
    if (c == '\'' || c == '"' || c == '[') {
      char close = c == '[' ? ']' : c;
      size_t j = i + 1;
      while (j < n) {
        if (statement[j] == close) {
          // A doubled quote stands for one quote inside the literal, so 'It''s True' is copied as
          // one piece and its True is kept.
          if (close != ']' && j + 1 < n && statement[j + 1] == close) {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      // An unclosed literal runs to the end of the statement.
      j = j < n ? j + 1 : n;
      out.append(statement, i, j - i);
      previousWord.clear();
      i = j;
    } else if (IsWordChar(c)) {
      size_t j = i;
      while (j < n && IsWordChar(statement[j])) ++j;
      std::string_view word(statement.data() + i, j - i);
      if (SameWord(word, "True"))
        out += '1';
      else if (SameWord(word, "False"))
        out += '0';
      else
        out.append(word);
      previousWord = std::string(word);
      i = j;
    } else if (c == '*' && SameWord(previousWord, "DELETE")) {
      // Jet's "DELETE *": drop the star and one blank after it.
      ++i;
      if (i < n && statement[i] == ' ') ++i;
      previousWord.clear();
    } else {
      out += c;
      // Blanks keep the remembered word, so "DELETE  *" still matches; other characters clear it.
      if (!std::isspace(static_cast<unsigned char>(c))) previousWord.clear();
      ++i;
    }
  }
  return out;
}

}  // namespace db
