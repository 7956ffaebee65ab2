/*
 * Checks, by comparing strings alone, how a connection string is split into keys and values and
 * how Jet SQL is rewritten for the embedded engine.
 */
#include <gtest/gtest.h>

#include "common/database_passwords.h"
#include "db/connection_text.h"
#include "db/jet_sql.h"

namespace {

TEST(ConnectionText, ParsesThePartsTheProgramsBuild) {
  db::ConnectionText t = db::ParseConnectionText(
      "Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=C:\\Prog\\Tslems.md_;"
      "Jet OLEDB:Database Password=Wud48÷-Lon!¥");
  EXPECT_EQ(t.Provider(), "Microsoft.Jet.OLEDB.4.0");
  EXPECT_EQ(t.DataSource(), "C:\\Prog\\Tslems.md_");
  EXPECT_EQ(t.Password(), "Wud48÷-Lon!¥");
  // The text spells this key with capitals, so lookup has to ignore letter case.
  EXPECT_EQ(t.Value("data source"), "C:\\Prog\\Tslems.md_");
}

TEST(ConnectionText, ValuesThatCouldAddKeysAreQuotedAndComeBackWhole) {
  // Unquoted, the first value would end at its semicolon and go on as a password key. The second
  // holds both kinds of quote, so one has to be escaped, and the third would lose its leading
  // space to trimming.
  const std::string values[] = {"C:\\a;Jet OLEDB:Database Password=x\\T.md_", "C:\\O'Brien\\\"x\"\\T.md_",
                                " lead", "plain"};
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    db::ConnectionText t = db::ParseConnectionText(JetConnectionText(v, "pw;x"));
    EXPECT_EQ(t.DataSource(), v);
    EXPECT_EQ(t.Password(), "pw;x");
    // A fifth entry would mean that part of a value was read as a key.
    EXPECT_EQ(t.values.size(), 4u);
  }
}

TEST(JetStatements, AreRewrittenOutsideLiteralsOnly) {
  // The star goes after DELETE, but 2*3 keeps its own. True and False change as whole words only,
  // so Falsety stays, and a doubled apostrophe does not end a literal.
  struct Case {
    const char* jet;
    const char* embedded;
  } cases[] = {
      {"DELETE * FROM Empresas", "DELETE FROM Empresas"},
      {"delete * from Empresas", "delete from Empresas"},
      {"UPDATE Usuarios SET IsLog = False", "UPDATE Usuarios SET IsLog = 0"},
      {"UPDATE Usuarios SET IsLog = true WHERE Nombre = 'False'", "UPDATE Usuarios SET IsLog = 1 WHERE Nombre = 'False'"},
      {"SELECT [True] FROM t WHERE a = 'it''s True'", "SELECT [True] FROM t WHERE a = 'it''s True'"},
      {"SELECT IdFact, Serie, NoFact FROM Facturas ORDER BY IdFact DESC",
       "SELECT IdFact, Serie, NoFact FROM Facturas ORDER BY IdFact DESC"},
      {"SELECT Falsety, 2*3 FROM t", "SELECT Falsety, 2*3 FROM t"},
  };
  for (const Case& c : cases) EXPECT_EQ(db::RewriteJetStatement(c.jet), c.embedded) << c.jet;
}

}  // namespace
