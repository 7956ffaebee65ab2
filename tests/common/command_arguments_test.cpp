/*
 * Feeds ParseArguments lists of words and checks the names, values, usage flag or error text it
 * hands back. A table covers both the accepted and the refused forms, and a second test looks
 * arguments up by name through Has and Value.
 */
#include <gtest/gtest.h>

#include "common/command_arguments.h"

namespace {

// The flag says whether the argument takes a value: silencioso refuses one, the other two demand
// one. Words match in any letter case and come back spelled as here, so /Tipo:RED gives "tipo"
// with "RED".
const std::vector<ArgumentSyntax> kKnown = {{"silencioso", false}, {"tipo", true}, {"ubicacion", true}};

TEST(ParseArguments, ReadsTheWindowsConventionAndNamesWhatItCannotRead) {
  struct Case {
    std::vector<std::string> words;
    bool read;
    std::vector<std::pair<std::string, std::string>> given;  // when read
    std::string error;                                        // when not
    bool usage = false;
  } cases[] = {
      {{}, true, {}, ""},
      {{"/silencioso"}, true, {{"silencioso", ""}}, ""},
      {{"/SILENCIOSO", "/Tipo:RED"}, true, {{"silencioso", ""}, {"tipo", "RED"}}, ""},
      // The first colon ends the name: a drive's colon belongs to the value.
      {{"/ubicacion:D:\\Datos de Tsl\\", "/silencioso"}, true, {{"ubicacion", "D:\\Datos de Tsl\\"}, {"silencioso", ""}}, ""},
      {{"/?"}, true, {}, "", true},
      {{"silencioso"}, false, {}, "No es un argumento: silencioso"},
      {{"/"}, false, {}, "No es un argumento: /"},
      {{"/otro"}, false, {}, "Argumento desconocido: /otro"},
      {{"/silencioso", "/Silencioso"}, false, {}, "El argumento /silencioso se repite."},
      {{"/tipo"}, false, {}, "El argumento /tipo necesita un valor: /tipo:valor"},
      {{"/tipo:"}, false, {}, "El argumento /tipo necesita un valor: /tipo:valor"},
      {{"/silencioso:si"}, false, {}, "El argumento /silencioso no lleva valor."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0]);
    ProgramArguments arguments;
    std::string error;
    ASSERT_EQ(ParseArguments(c.words, kKnown, arguments, error), c.read) << error;
    // After a refusal only the message is checked, so callers should not count on what the
    // arguments hold then.
    if (c.read) {
      EXPECT_EQ(arguments.given, c.given);
      EXPECT_EQ(arguments.usageAsked, c.usage);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
}

TEST(ParseArguments, ValuesAreFoundByName) {
  ProgramArguments arguments;
  std::string error;
  ASSERT_TRUE(ParseArguments({"/tipo:SERVIDOR", "/silencioso"}, kKnown, arguments, error));
  EXPECT_TRUE(arguments.Has("silencioso"));
  EXPECT_EQ(arguments.Value("tipo"), "SERVIDOR");
  EXPECT_FALSE(arguments.Has("ubicacion"));
  // "/tipo:" with nothing after the colon is refused, so an empty value for such an argument means
  // that it was not given.
  EXPECT_EQ(arguments.Value("ubicacion"), "");
}

}  // namespace
