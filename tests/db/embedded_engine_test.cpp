#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "base/text.h"
#include "common/database_passwords.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/sqlite_engine.h"
#include "tests/support/test_files.h"

namespace {

const std::string kPassword = "Clave÷de¥prueba";

class EmbeddedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.path() + "datos.md_";
    db::CreateEmbeddedDatabase(path_, kPassword,
                               "CREATE TABLE Empresas (IdEmp INTEGER PRIMARY KEY, Nombre TEXT(10), Nota TEXT,"
                               " Activa BOOLEAN, Alta DATETIME, Ejercicio INTEGER);");
  }

  void Open(db::Connection& c, const std::string& password = kPassword) {
    c.Open(JetConnectionText(path_, password), 30);
  }

  void OpenTable(db::Recordset& rs, db::Connection& c, const std::string& table = "Empresas") {
    rs.Open(table, c, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
  }

  void AddRow(db::Connection& c, const db::FieldValue& nombre, bool activa = false) {
    db::Recordset rs;
    OpenTable(rs, c);
    rs.AddNew();
    rs.SetField("Nombre", nombre);
    rs.SetField("Activa", db::FieldValue::Boolean(activa));
    rs.Update();
  }

  AppError OpenError(const std::string& password = kPassword) {
    db::Connection c;
    try {
      Open(c, password);
    } catch (const AppError& e) {
      EXPECT_EQ(c.State(), db::kStateClosed);
      return e;
    }
    ADD_FAILURE() << "the open succeeded";
    return {};
  }

  TempFolder folder_;
  std::string path_;
};

TEST_F(EmbeddedEngine, OpensWithItsPasswordOnly) {
  db::Connection c;
  Open(c);
  EXPECT_EQ(c.State(), db::kStateOpen);
  c.Close();
  EXPECT_EQ(c.State(), db::kStateClosed);

  AppError wrong = OpenError("otra");
  EXPECT_EQ(wrong.number, 26);
  EXPECT_EQ(wrong.description, "file is not a database");
  // Without a key the file is unreadable too: it really is encrypted.
  EXPECT_EQ(OpenError("").number, 26);
}

TEST_F(EmbeddedEngine, BadFilesFailCleanlyAndStayAsTheyWere) {
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"random", std::string("\x13\x77\xfe\x01 random bytes that are no database at all", 44) + std::string(4000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(path_, c.bytes);
    EXPECT_EQ(OpenError().number, 26);
    EXPECT_EQ(ReadWholeFile(path_), c.bytes);
  }
}

TEST_F(EmbeddedEngine, TruncatedDatabaseIsRefused) {
  {
    db::Connection c;
    Open(c);
    db::Recordset rs;
    OpenTable(rs, c);
    for (int i = 0; i < 50; ++i) {
      rs.AddNew();
      rs.SetField("Nota", db::FieldValue::Text(std::string(1000, 'a' + i % 26)));
      rs.Update();
    }
  }
  std::string bytes = ReadWholeFile(path_);
  ASSERT_GT(bytes.size(), 8192u);
  WriteWholeFile(path_, bytes.substr(0, 3000));
  db::Connection c;
  bool failed = false;
  try {
    Open(c);
    db::Recordset rs;
    OpenTable(rs, c);
    while (!rs.IsEOF()) rs.MoveNext();
  } catch (const AppError& e) {
    failed = true;
    EXPECT_NE(e.number, 0);
  }
  EXPECT_TRUE(failed);
}

TEST_F(EmbeddedEngine, MissingFileAndFileHeldByAnotherUser) {
  {
    db::Connection c;
    try {
      c.Open(JetConnectionText(folder_.path() + "no_existe.md_", kPassword), 30);
      ADD_FAILURE() << "opened a missing file";
    } catch (const AppError& e) {
      EXPECT_NE(e.description.find("no_existe.md_"), std::string::npos);
    }
    EXPECT_FALSE(PathExists(folder_.path() + "no_existe.md_"));
  }
  LockedFile lock(path_);
  ASSERT_TRUE(lock.held());
  DWORD start = GetTickCount();
  EXPECT_NE(OpenError().number, 0);
  EXPECT_LT(GetTickCount() - start, 10000u) << "an exclusively held file must not hang the open";
}

TEST_F(EmbeddedEngine, TableRecordsetWalksReadsAndWritesRows) {
  db::Connection c;
  Open(c);
  AddRow(c, db::FieldValue::Text("Alfa"), true);
  AddRow(c, db::FieldValue::Null());
  AddRow(c, db::FieldValue::Text("Ñandú"));

  db::Recordset rs;
  OpenTable(rs, c);
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_FALSE(rs.IsBOF());
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Alfa");
  EXPECT_TRUE(rs.Field("Activa").AsBoolean());
  EXPECT_EQ(rs.Field("Activa").kind(), db::FieldValue::Kind::Boolean);
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 1);
  rs.MoveNext();
  EXPECT_TRUE(rs.Field("Nombre").IsNull());
  EXPECT_TRUE(rs.Field("nombre").IsNull()) << "field names ignore letter case";
  rs.SetField("Nombre", db::FieldValue::Text("Beta"));
  rs.SetField("Alta", db::FieldValue::Date(38357.5880671296));  // 5 Jan 2005 14:07:09
  rs.Update();
  rs.MoveNext();
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Ñandú");
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_THROW(rs.Field("Nombre"), AppError);
  EXPECT_THROW(rs.MoveNext(), AppError);
  rs.Close();

  // What Update stored is what another recordset reads.
  OpenTable(rs, c);
  rs.MoveNext();
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Beta");
  ASSERT_EQ(rs.Field("Alta").kind(), db::FieldValue::Kind::Date);
  EXPECT_NEAR(rs.Field("Alta").AsReal(), 38357.5880671296, 1.0 / 86400);
  try {
    rs.Field("NoHay");
    ADD_FAILURE() << "read a field that does not exist";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number, 3265);
  }
}

TEST_F(EmbeddedEngine, AddNewMakesTheNewRowCurrentAndEmptyTableIsBofAndEof) {
  db::Connection c;
  Open(c);
  db::Recordset rs;
  OpenTable(rs, c);
  EXPECT_TRUE(rs.IsBOF());
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(rs.RecordCount(), 0);
  rs.AddNew();
  rs.SetField("Nombre", db::FieldValue::Text("Nueva"));
  rs.Update();
  EXPECT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Nueva");
  EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(EmbeddedEngine, DefinedSizeAndTextTooLongForItsField) {
  db::Connection c;
  Open(c);
  db::Recordset rs;
  OpenTable(rs, c);
  EXPECT_EQ(rs.DefinedSize("Nombre"), 10);
  EXPECT_GT(rs.DefinedSize("Nota"), 65535);
  rs.AddNew();
  rs.SetField("Nombre", db::FieldValue::Text("ÁÉÍÓÚáéíóú"));  // ten characters, twenty bytes
  try {
    rs.SetField("Nombre", db::FieldValue::Text("12345678901"));
    ADD_FAILURE() << "an eleven-character text went into a ten-character field";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number, -2147217887);
  }
  rs.Update();
  EXPECT_EQ(rs.Field("Nombre").AsText(), "ÁÉÍÓÚáéíóú");
}

TEST_F(EmbeddedEngine, FindMovesForwardIgnoringCaseAndTakesApostrophes) {
  db::Connection c;
  Open(c);
  for (const char* name : {"uno", "O'Brien", "tres", "SÍ", "o'brien"}) AddRow(c, db::FieldValue::Text(name));
  db::Recordset rs;
  OpenTable(rs, c);

  rs.Find("Nombre", "O'BRIEN");
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 2);
  rs.Find("Nombre", "o'brien");
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 2) << "the search starts at the current row";
  rs.MoveNext();
  rs.Find("Nombre", "o'brien");
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 5);
  rs.MoveFirst();
  rs.Find("Nombre", "sí");
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 4);
  rs.MoveFirst();
  rs.Find("Nombre", "' OR '1'='1");
  EXPECT_TRUE(rs.IsEOF());
  rs.Find("Nombre", "uno");
  EXPECT_TRUE(rs.IsEOF()) << "a search from end of file finds nothing";
}

TEST_F(EmbeddedEngine, JetStatementsRunRewritten) {
  db::Connection c;
  Open(c);
  AddRow(c, db::FieldValue::Text("It's True"), true);
  AddRow(c, db::FieldValue::Text("B"), true);
  EXPECT_EQ(c.Execute("UPDATE Empresas SET Activa = False"), 2);
  db::Recordset rs;
  OpenTable(rs, c);
  EXPECT_FALSE(rs.Field("Activa").AsBoolean());
  EXPECT_EQ(rs.Field("Nombre").AsText(), "It's True");
  rs.Close();
  EXPECT_EQ(c.Execute("DELETE * FROM Empresas"), 2);
  OpenTable(rs, c);
  EXPECT_EQ(rs.RecordCount(), 0);
  try {
    c.Execute("UPDATE NoExiste SET X = 1");
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(e.description, "no such table: NoExiste");
  }
}

TEST_F(EmbeddedEngine, StatementRecordsetReadsInOrderAndIsReadOnly) {
  db::Connection c;
  Open(c);
  for (const char* name : {"a", "b", "c"}) AddRow(c, db::FieldValue::Text(name));
  db::Recordset rs;
  rs.Open("SELECT IdEmp, Nombre FROM Empresas ORDER BY IdEmp DESC", c, db::CursorType::Keyset,
          db::LockType::Pessimistic, db::CommandType::Text);
  EXPECT_EQ(rs.Field("Nombre").AsText(), "c");
  EXPECT_EQ(rs.DefinedSize("Nombre"), 10);
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.Field("Nombre").AsText(), "c") << "counting does not move the cursor";
  EXPECT_THROW(rs.SetField("Nombre", db::FieldValue::Text("x")), AppError);
  rs.MoveNext();
  rs.MoveNext();
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 1);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  rs.MoveFirst();
  EXPECT_EQ(rs.Field("Nombre").AsText(), "c");

  db::Recordset none;
  none.Open("SELECT * FROM Empresas WHERE IdEmp > 99", c, db::CursorType::Keyset, db::LockType::Pessimistic,
            db::CommandType::Text);
  EXPECT_TRUE(none.IsEOF());
  EXPECT_TRUE(none.IsBOF());
  EXPECT_THROW(none.Field("Nombre"), AppError);
}

TEST_F(EmbeddedEngine, ClosedObjectsRefuseWork) {
  db::Connection c;
  EXPECT_THROW(c.Execute("DELETE * FROM Empresas"), AppError);
  db::Recordset rs;
  EXPECT_EQ(rs.State(), db::kStateClosed);
  EXPECT_THROW(rs.Open("Empresas", c, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table),
               AppError);
  Open(c);
  EXPECT_THROW(OpenTable(rs, c, "NoExiste"), AppError);
  EXPECT_EQ(rs.State(), db::kStateClosed);
}

// What ADO does where the programs depend on it.
TEST_F(EmbeddedEngine, UpdateOfARowAnotherConnectionDeletedIsAnError) {
  db::Connection c;
  Open(c);
  AddRow(c, db::FieldValue::Text("Alfa"));
  AddRow(c, db::FieldValue::Text("Beta"));
  db::Recordset rs;
  OpenTable(rs, c);
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Alfa");

  db::Connection other;
  Open(other);
  EXPECT_EQ(other.Execute("DELETE * FROM Empresas WHERE IdEmp = 1"), 1);
  rs.SetField("Nombre", db::FieldValue::Text("Cambiada"));
  try {
    rs.Update();
    ADD_FAILURE() << "an update of a deleted row succeeded";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Format(), "Error # -2147217885; Row handle referred to a deleted row or a row marked for deletion.");
  }
  rs.Close();

  db::Recordset check;
  OpenTable(check, other);
  ASSERT_EQ(check.RecordCount(), 1);
  EXPECT_EQ(check.Field("Nombre").AsText(), "Beta");
}

TEST_F(EmbeddedEngine, ClosingTheConnectionClosesItsRecordsetsAndReleasesTheFile) {
  db::Connection c;
  Open(c);
  AddRow(c, db::FieldValue::Text("Alfa"));
  AddRow(c, db::FieldValue::Text("Beta"));
  db::Recordset table, query;
  OpenTable(table, c);
  table.SetField("Nombre", db::FieldValue::Text("nueva"));
  // A statement read only in part keeps its statement running.
  query.Open("SELECT Nombre FROM Empresas ORDER BY IdEmp", c, db::CursorType::Keyset, db::LockType::ReadOnly,
             db::CommandType::Text);
  EXPECT_EQ(query.Field("Nombre").AsText(), "Alfa");

  c.Close();
  {
    LockedFile exclusive(path_);
    EXPECT_TRUE(exclusive.held()) << "the closed connection still holds the file";
  }
  EXPECT_EQ(table.State(), db::kStateClosed);
  EXPECT_EQ(query.State(), db::kStateClosed);
  const std::function<void()> refused[] = {
      [&] { table.Field("Nombre"); },
      [&] { table.MoveNext(); },
      [&] { table.Update(); },
      [&] { table.AddNew(); },
      [&] { query.IsEOF(); },
      [&] { query.MoveNext(); },
  };
  for (const auto& call : refused) {
    try {
      call();
      ADD_FAILURE() << "a recordset of a closed connection still worked";
    } catch (const AppError& e) {
      EXPECT_EQ(e.Format(), "Error # 3704; Operation is not allowed when the object is closed.");
    }
  }
  table.Close();
  query.Close();
  {
    // The edit under way when the connection closed was dropped, as ADO drops it.
    db::Connection again;
    Open(again);
    db::Recordset rows;
    OpenTable(rows, again);
    EXPECT_EQ(rows.Field("Nombre").AsText(), "Alfa");
  }
  EXPECT_TRUE(DeleteFileW(Widen(path_).c_str()));
}

}  // namespace
