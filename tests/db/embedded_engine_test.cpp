/*
 * Runs the embedded engine through db::Connection and db::Recordset on real encrypted files and
 * holds it to what ADO and Jet do: cursor movement, error numbers and Spanish messages. The
 * fixture creates a database before each test; a test then opens a connection and opens recordsets
 * on it, in that order, because a recordset needs an open connection and is closed along with it.
 * Rows mostly go in through AddRow, and opens that must fail go through OpenError. The table of
 * engine codes needs no database and calls the error translation directly.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "base/text.h"
#include "common/database_passwords.h"
#include "db/connection.h"
#include "db/engine_errors.h"
#include "db/recordset.h"
#include "db/sqlite_engine.h"
#include "tests/support/test_files.h"

namespace {

// Characters outside ASCII make the encoding of the key matter: creating and opening must turn it
// into the same bytes, or the opens in these tests fail.
const std::string kPassword = "Clave÷de¥prueba";

class EmbeddedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.path() + "datos.md_";
    // The tests lean on these declarations. SQLite numbers an INTEGER PRIMARY KEY itself, so rows
    // added to the new table get IdEmp 1, 2, 3. It does not enforce TEXT(10) and has no boolean or
    // date storage type, so the size and the field kinds have to come from the declared types.
    db::CreateEmbeddedDatabase(path_, kPassword,
                               "CREATE TABLE Empresas (IdEmp INTEGER PRIMARY KEY, Nombre TEXT(10), Nota TEXT,"
                               " Activa BOOLEAN, Alta DATETIME, Ejercicio INTEGER);");
  }

  void Open(db::Connection& c, const std::string& password = kPassword) {
    c.Open(JetConnectionText(path_, password), 30);
  }

  // A table opened this way can be edited, unlike a recordset opened from a statement.
  void OpenTable(db::Recordset& rs, db::Connection& c, const std::string& table = "Empresas") {
    rs.Open(table, c, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
  }

  // Sets Nombre and Activa only, leaving the other columns to the database. The recordset is
  // local, so it is gone before the test opens its own.
  void AddRow(db::Connection& c, const db::FieldValue& nombre, bool activa = false) {
    db::Recordset rs;
    OpenTable(rs, c);
    rs.AddNew();
    rs.SetField("Nombre", nombre);
    rs.SetField("Activa", db::FieldValue::Boolean(activa));
    rs.Update();
  }

  // Hands the error back so that the caller can check its number and text. GoogleTest's ASSERT
  // macros need a function returning void, hence EXPECT and ADD_FAILURE here.
  AppError OpenError(const std::string& password = kPassword) {
    db::Connection c;
    try {
      Open(c, password);
    } catch (const AppError& e) {
      // A failed open must leave the connection closed, not half open.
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

  // A wrong key cannot be told from damage, since either way the file does not decrypt to a
  // database. That is why one message names both causes.
  AppError wrong = OpenError("otra");
  EXPECT_EQ(wrong.number, -2147467259);
  EXPECT_EQ(wrong.description, "Formato de base de datos no reconocido '" + path_ +
                                   "': el archivo está dañado, no es una base de datos o tiene otra contraseña.");
  // Without a key the file is unreadable too: it really is encrypted.
  EXPECT_EQ(OpenError("").description, wrong.description);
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
    // Overwrites the good database that SetUp made, so the path exists and only its content is
    // wrong.
    WriteWholeFile(path_, c.bytes);
    // SQLite by itself takes an empty file for a new, empty database, so the empty case has to be
    // refused explicitly.
    EXPECT_EQ(OpenError().Format(), "Error # -2147467259; Formato de base de datos no reconocido '" + path_ +
                                        "': el archivo está dañado, no es una base de datos o tiene otra contraseña.");
    EXPECT_EQ(ReadWholeFile(path_), c.bytes);
  }
}

TEST_F(EmbeddedEngine, TruncatedDatabaseIsRefused) {
  {
    // The block ends the recordset and the connection before the file is read and cut.
    db::Connection c;
    Open(c);
    db::Recordset rs;
    OpenTable(rs, c);
    // Fifty notes of 1000 characters make the file far larger than the 8192 bytes asked for below,
    // so cutting it to 3000 is sure to lose data.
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
  // The damage may show when opening the file, opening the table or reading rows, so the try block
  // covers all three. Reaching the end of the rows without an error leaves this false and fails
  // the test.
  bool failed = false;
  try {
    Open(c);
    db::Recordset rs;
    OpenTable(rs, c);
    while (!rs.IsEOF()) rs.MoveNext();
  } catch (const AppError& e) {
    failed = true;
    // The damage is told in the words Jet would use, with its number.
    EXPECT_EQ(e.number, -2147467259);
    // Either text will do: which one appears depends on whether the engine finds a damaged
    // database or no database at all.
    EXPECT_TRUE(e.description.starts_with("No se puede abrir la base de datos '" + path_ + "'. Puede que no sea") ||
                e.description.starts_with("Formato de base de datos no reconocido '" + path_ + "'"))
        << e.description;
  }
  EXPECT_TRUE(failed);
}

TEST_F(EmbeddedEngine, MissingFileAndFileHeldByAnotherUser) {
  {
    db::Connection c;
    try {
      // Calls Open directly because the fixture's helper uses path_, which exists.
      c.Open(JetConnectionText(folder_.path() + "no_existe.md_", kPassword), 30);
      ADD_FAILURE() << "opened a missing file";
    } catch (const AppError& e) {
      EXPECT_NE(e.description.find("no_existe.md_"), std::string::npos);
    }
    // SQLite's plain open call creates a missing file, so the connection has to ask for an
    // existing one.
    EXPECT_FALSE(PathExists(folder_.path() + "no_existe.md_"));
  }
  LockedFile lock(path_);
  ASSERT_TRUE(lock.held());
  // The unsigned subtraction below stays right even if the tick counter wraps round to zero during
  // the open.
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
  // Counting leaves the cursor on the first row, which the next lines read.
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
  // Both fields set above are stored together, in the second row.
  rs.Update();
  rs.MoveNext();
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Ñandú");
  // Moving past the last row is allowed once and gives end of file. Reading a field or moving on
  // from there throws.
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_THROW(rs.Field("Nombre"), AppError);
  EXPECT_THROW(rs.MoveNext(), AppError);
  // Closed first, because the same object is opened again below.
  rs.Close();

  // What Update stored is what another recordset reads.
  OpenTable(rs, c);
  // Steps over Alfa to the second row, the one that was changed.
  rs.MoveNext();
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Beta");
  ASSERT_EQ(rs.Field("Alta").kind(), db::FieldValue::Kind::Date);
  // The value counts days, so 1.0 / 86400 is one second, the most that storing the date may change
  // it.
  EXPECT_NEAR(rs.Field("Alta").AsReal(), 38357.5880671296, 1.0 / 86400);
  try {
    rs.Field("NoHay");
    ADD_FAILURE() << "read a field that does not exist";
  } catch (const AppError& e) {
    // The same number ADO gives for a name that is not in a collection.
    EXPECT_EQ(e.number, 3265);
  }
}

TEST_F(EmbeddedEngine, AddNewMakesTheNewRowCurrentAndEmptyTableIsBofAndEof) {
  db::Connection c;
  Open(c);
  db::Recordset rs;
  OpenTable(rs, c);
  // An empty table is at both ends at once; with rows present, a newly opened recordset is at
  // neither.
  EXPECT_TRUE(rs.IsBOF());
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(rs.RecordCount(), 0);
  rs.AddNew();
  rs.SetField("Nombre", db::FieldValue::Text("Nueva"));
  rs.Update();
  // No move comes after Update, so the new row must already be current for the reads below.
  EXPECT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Nueva");
  EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(EmbeddedEngine, DefinedSizeAndTextTooLongForItsField) {
  db::Connection c;
  Open(c);
  db::Recordset rs;
  OpenTable(rs, c);
  // The size comes from the declared TEXT(10). Nota has no declared length, so it must report more
  // than 65535, as a long text field.
  EXPECT_EQ(rs.DefinedSize("Nombre"), 10);
  EXPECT_GT(rs.DefinedSize("Nota"), 65535);
  rs.AddNew();
  // The limit counts characters. Counted in bytes, this text would be twice too long and refused.
  rs.SetField("Nombre", db::FieldValue::Text("ÁÉÍÓÚáéíóú"));  // ten characters, twenty bytes
  try {
    // The refusal comes from SetField, not from Update. It leaves the edit open with its earlier
    // value, which the Update below then stores.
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
  // Gives IdEmp 1 to 5 in this order, so O'Brien is row 2, SÍ row 4 and o'brien row 5.
  for (const char* name : {"uno", "O'Brien", "tres", "SÍ", "o'brien"}) AddRow(c, db::FieldValue::Text(name));
  db::Recordset rs;
  OpenTable(rs, c);

  rs.Find("Nombre", "O'BRIEN");
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 2);
  rs.Find("Nombre", "o'brien");
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 2) << "the search starts at the current row";
  // Without this step Find would stop at row 2 again, because the current row is searched too.
  rs.MoveNext();
  rs.Find("Nombre", "o'brien");
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 5);
  rs.MoveFirst();
  // SQLite's own NOCASE folds only ASCII letters, so matching í with Í needs a comparison that
  // knows accented letters.
  rs.Find("Nombre", "sí");
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 4);
  rs.MoveFirst();
  // The text is compared as a plain value. Pasted into a condition, it would be true for the first
  // row; here it matches nothing and the cursor ends at end of file.
  rs.Find("Nombre", "' OR '1'='1");
  EXPECT_TRUE(rs.IsEOF());
  // The first row is uno, but Find only goes forward. MoveFirst is needed before searching again.
  rs.Find("Nombre", "uno");
  EXPECT_TRUE(rs.IsEOF()) << "a search from end of file finds nothing";
}

TEST_F(EmbeddedEngine, JetStatementsRunRewritten) {
  db::Connection c;
  Open(c);
  AddRow(c, db::FieldValue::Text("It's True"), true);
  AddRow(c, db::FieldValue::Text("B"), true);
  // False has to become 0 before SQLite sees it. Execute returns the number of rows changed, here
  // both.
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
    // The table name in the message below is taken from the engine's own error.
    c.Execute("UPDATE NoExiste SET X = 1");
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_EQ(e.Format(), "Error # -2147217865; No se encuentra la tabla o consulta 'NoExiste'. Compruebe que existe "
                          "y que su nombre está bien escrito.");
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
  // A result column that comes straight from a table column keeps its declared size.
  EXPECT_EQ(rs.DefinedSize("Nombre"), 10);
  // SQLite does not know how many rows a query has until it has read them, so counting must not
  // disturb the row being read.
  EXPECT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.Field("Nombre").AsText(), "c") << "counting does not move the cursor";
  // A recordset made from a statement refuses edits even though a pessimistic lock was asked for.
  EXPECT_THROW(rs.SetField("Nombre", db::FieldValue::Text("x")), AppError);
  rs.MoveNext();
  rs.MoveNext();
  // The order is descending, so two moves from IdEmp 3 lead to 1.
  EXPECT_EQ(rs.Field("IdEmp").AsInteger(), 1);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  // Going back to the start works even after end of file.
  rs.MoveFirst();
  EXPECT_EQ(rs.Field("Nombre").AsText(), "c");

  // A query without rows behaves like an empty table: at both ends, with no field to read.
  db::Recordset none;
  none.Open("SELECT * FROM Empresas WHERE IdEmp > 99", c, db::CursorType::Keyset, db::LockType::Pessimistic,
            db::CommandType::Text);
  EXPECT_TRUE(none.IsEOF());
  EXPECT_TRUE(none.IsBOF());
  EXPECT_THROW(none.Field("Nombre"), AppError);
}

TEST_F(EmbeddedEngine, ClosedObjectsRefuseWork) {
  db::Connection c;
  // This connection was never opened; work on it must throw, and so must opening a recordset on
  // it.
  EXPECT_THROW(c.Execute("DELETE * FROM Empresas"), AppError);
  db::Recordset rs;
  EXPECT_EQ(rs.State(), db::kStateClosed);
  EXPECT_THROW(rs.Open("Empresas", c, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table),
               AppError);
  Open(c);
  // A failed open leaves the recordset closed, not partly open.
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
  // Makes Alfa the current row of rs before the other connection deletes it.
  EXPECT_EQ(rs.Field("Nombre").AsText(), "Alfa");

  db::Connection other;
  Open(other);
  // Also shows that an open recordset does not keep another connection from writing.
  EXPECT_EQ(other.Execute("DELETE * FROM Empresas WHERE IdEmp = 1"), 1);
  // Setting the field still works; the missing row is noticed when Update finds nothing to change.
  rs.SetField("Nombre", db::FieldValue::Text("Cambiada"));
  try {
    rs.Update();
    ADD_FAILURE() << "an update of a deleted row succeeded";
  } catch (const AppError& e) {
    EXPECT_EQ(e.Format(), "Error # -2147217885; El identificador de fila hace referencia a una fila eliminada o "
                          "marcada para eliminación.");
  }
  rs.Close();

  db::Recordset check;
  OpenTable(check, other);
  // One row, Beta: the failed update did not bring the deleted row back.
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
  // Left without Update on purpose, so that an edit is pending when the connection closes.
  table.SetField("Nombre", db::FieldValue::Text("nueva"));
  // A statement read only in part keeps its statement running.
  query.Open("SELECT Nombre FROM Empresas ORDER BY IdEmp", c, db::CursorType::Keyset, db::LockType::ReadOnly,
             db::CommandType::Text);
  EXPECT_EQ(query.Field("Nombre").AsText(), "Alfa");

  c.Close();
  {
    // Opening without sharing succeeds only if no other handle is open, so this proves that the
    // half-read statement was ended too.
    LockedFile exclusive(path_);
    EXPECT_TRUE(exclusive.held()) << "the closed connection still holds the file";
  }
  EXPECT_EQ(table.State(), db::kStateClosed);
  EXPECT_EQ(query.State(), db::kStateClosed);
  // Covers reading, moving and editing on both recordsets. Even IsEOF must throw, not answer from
  // old state.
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
      EXPECT_EQ(e.Format(), "Error # 3704; No se permite realizar esta operación si el objeto está cerrado.");
    }
  }
  // Closing a recordset that its connection has already closed is allowed and does nothing harmful
  // to the test: no error is expected here.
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
  // Windows refuses to delete a file held open without delete sharing, so the second connection,
  // which ended with the block above, must have let go as well.
  EXPECT_TRUE(DeleteFileW(Widen(path_).c_str()));
}

struct EngineCode {
  int code;  // the engine's result code
  // Large negative numbers are HRESULTs read as signed 32-bit values: -2147467259 is 0x80004005,
  // the general failure code. Small positive ones such as 3712 are ADO's own.
  long number;
  const char* description;
};

// Every result code the engine can end a call with: ADO's number for the same situation, and a
// Spanish text naming the file where the file is the point.
TEST(EmbeddedEngineErrors, EveryCodeTheEngineCanReturnIsToldInSpanishWithAdosNumber) {
  // Only used to build the messages; no file is opened at this path.
  const std::string path = "C:\\Tessaline\\Empresas\\TsleA.md_";
  // An extended code keeps its primary code in the low byte: 10 | (3 << 8) is 778, and 778 & 255
  // is 10 again, so both must give the same message.
  const EngineCode codes[] = {
      {1, -2147217900, "Error en la instrucción SQL."},
      {2, -2147467259, "Error interno del motor de base de datos (código 2)."},
      {3, -2147217911, "No tiene los permisos necesarios para usar el archivo 'C:\\Tessaline\\Empresas\\TsleA.md_'."},
      {4, -2147467259, "La operación se anuló y sus cambios se descartaron."},
      {5, -2147467259, "No se pudo usar 'C:\\Tessaline\\Empresas\\TsleA.md_'; el archivo ya está en uso."},
      {6, -2147467259, "No se pudo actualizar; bloqueado actualmente."},
      {7, -2147024882, "Memoria insuficiente."},
      {8, -2147467259, "No se puede actualizar. La base de datos o el objeto es de sólo lectura."},
      {9, 3712, "Se canceló la operación."},
      {10, -2147467259, "Error de disco o de red al usar 'C:\\Tessaline\\Empresas\\TsleA.md_'."},
      {11, -2147467259,
       "No se puede abrir la base de datos 'C:\\Tessaline\\Empresas\\TsleA.md_'. Puede que no sea una base de datos "
       "reconocida o que el archivo esté dañado."},
      {12, -2147467259, "Error interno del motor de base de datos (código 12)."},
      {13, -2147467259, "No hay suficiente espacio en el disco."},
      {14, -2147467259,
       "No se puede abrir el archivo 'C:\\Tessaline\\Empresas\\TsleA.md_'. Está abierto en modo exclusivo por otro "
       "usuario o se necesita permiso para ver sus datos."},
      {15, -2147467259, "No se pudo usar 'C:\\Tessaline\\Empresas\\TsleA.md_'; otro programa lo tiene bloqueado."},
      {16, -2147467259, "Error interno del motor de base de datos (código 16)."},
      {17, -2147467259, "La estructura de la base de datos cambió mientras se usaba. Repita la operación."},
      {18, -2147217887,
       "El campo es demasiado pequeño para aceptar la cantidad de datos que intentó agregar. Intente insertar o pegar "
       "menos datos."},
      {19, -2147217873,
       "No se realizaron los cambios solicitados en la tabla: crearían valores duplicados o dejarían vacío un campo "
       "requerido, o una regla de la base de datos los impide."},
      {20, -2147217913, "No coinciden los tipos de datos en la expresión de criterios."},
      {21, -2147467259, "Error interno del motor de base de datos (código 21)."},
      {22, -2147467259,
       "El archivo 'C:\\Tessaline\\Empresas\\TsleA.md_' es demasiado grande para el sistema de archivos."},
      {23, -2147217911, "No tiene los permisos necesarios para usar el archivo 'C:\\Tessaline\\Empresas\\TsleA.md_'."},
      {24, -2147467259, "Error interno del motor de base de datos (código 24)."},
      {25, -2147467259, "Error interno del motor de base de datos (código 25)."},
      {26, -2147467259,
       "Formato de base de datos no reconocido 'C:\\Tessaline\\Empresas\\TsleA.md_': el archivo está dañado, no es una "
       "base de datos o tiene otra contraseña."},
      // Extended codes are told as their primary code: a write that failed on the disk.
      {10 | (3 << 8), -2147467259, "Error de disco o de red al usar 'C:\\Tessaline\\Empresas\\TsleA.md_'."},
      {19 | (6 << 8), -2147217873,
       "No se realizaron los cambios solicitados en la tabla: crearían valores duplicados o dejarían vacío un campo "
       "requerido, o una regla de la base de datos los impide."},
  };
  for (const EngineCode& c : codes) {
    SCOPED_TRACE(c.code);
    // The engine's English text is passed in but must not show up in the description, which is
    // compared in full.
    const AppError error = db::EmbeddedEngineError(c.code, path, "the engine's own words");
    EXPECT_EQ(error.number, c.number);
    EXPECT_EQ(error.description, c.description);
  }
  // The engine's general error names what it could not find.
  EXPECT_EQ(db::EmbeddedEngineError(1, path, "no such table: Facturas").Format(),
            "Error # -2147217865; No se encuentra la tabla o consulta 'Facturas'. Compruebe que existe y que su nombre "
            "está bien escrito.");
  // The name after the colon is carried into the Spanish text, and the wording before it decides
  // between the table and the field message, although both arrive as code 1.
  EXPECT_EQ(db::EmbeddedEngineError(1, path, "no such column: Serie").Format(),
            "Error # -2147217904; No se encuentra el campo 'Serie'.");
}

TEST_F(EmbeddedEngine, ItsOwnErrorsAreToldInSpanish) {
  db::Connection c;
  Open(c);
  db::Recordset rs;
  OpenTable(rs, c);
  // The table has no rows, so rs is at end of file from the start. The first call therefore also
  // shows that an unknown field name is reported before the lack of a current row.
  const std::pair<std::function<void()>, std::string> calls[] = {
      {[&] { rs.Field("NoHay"); },
       "Error # 3265; No se encontró el elemento en la colección correspondiente al nombre o al ordinal solicitado."},
      {[&] { c.Execute("SELECT NoHay FROM Empresas"); }, "Error # -2147217904; No se encuentra el campo 'NoHay'."},
      {[&] {
         // A local recordset, so it is cleaned up when AddNew throws.
         db::Recordset query;
         query.Open("SELECT * FROM Empresas", c, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Text);
         query.AddNew();
       },
       "Error # 3251; El conjunto de registros actual no admite actualizaciones. Puede que se trate de una limitación "
       "del proveedor o del tipo de bloqueo seleccionado."},
      {[&] {
         while (!rs.IsEOF()) rs.MoveNext();
         rs.Field("Nombre");
       },
       "Error # 3021; BOF o EOF es True, o el registro actual se eliminó. La operación solicitada requiere un registro "
       "actual."},
  };
  for (const auto& [call, expected] : calls) {
    try {
      call();
      ADD_FAILURE() << "no error for: " << expected;
    } catch (const AppError& e) {
      // Number and text are compared together, in the form Format gives them.
      EXPECT_EQ(e.Format(), expected);
    }
  }
}

}  // namespace
