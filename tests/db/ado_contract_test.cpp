// The ADO engine's calls checked against ADO's documented interface, through db::Connection and
// db::Recordset on a file with the Jet signature, with the scripted ADO double behind the
// engine's object-creation seam.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/system_error.h"
#include "base/text.h"
#include "common/database_passwords.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "tests/db/ado_double.h"
#include "tests/db/jet_files.h"
#include "tests/support/test_files.h"

namespace {

using ado_double::AdoDouble;
using ado_double::Column;
using ado_double::Database;
using ado_double::Table;
using db::FieldValue;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Used both by the scripted database and by the connection text, so an open succeeds only if the
// engine passes the password on unchanged.
const std::string kPassword = CatalogueDatabasePassword();

// Empresas with a defined size per column, as the catalogue has it, and two companies.
Database CatalogueScript() {
  Database database;
  database.password = kPassword;
  Table& companies = database.tables["Empresas"];
  // Each column has its name, ADO type and defined size. The order matters: rows list their values
  // in it, and tests read rows by position, where 1 is NomEmpresa and 4 is PeriodoAct.
  companies.columns = {{"IdEmp", ado::adInteger, 4},        {"NomEmpresa", ado::adVarWChar, 100},
                       {"GUID_EMS", ado::adVarWChar, 40},   {"FechaAlta", ado::adDate, 8},
                       {"PeriodoAct", ado::adInteger, 4},   {"EnUso", ado::adBoolean, 2},
                       {"UltimaDeclara", ado::adVarWChar, 25}};
  // The second company has an apostrophe in its name and its GUID_EMS, so that a search for it
  // needs quoting.
  companies.rows = {
      {FieldValue::Integer(1), FieldValue::Text("Alfa"), FieldValue::Text("G-1"), FieldValue::Null(),
       FieldValue::Integer(2025), FieldValue::Boolean(false), FieldValue::Null()},
      {FieldValue::Integer(2), FieldValue::Text("O'Brien y Asociados"), FieldValue::Text("O'Brien"),
       FieldValue::Null(), FieldValue::Integer(2026), FieldValue::Boolean(true), FieldValue::Null()},
  };
  database.tables["Usuarios"].columns = {{"IsLog", ado::adBoolean, 2}};
  // Answers are kept under the exact text of the query, so a test has to send this text letter for
  // letter.
  database.queries["SELECT IdEmp FROM Empresas ORDER BY IdEmp DESC"] = {{{"IdEmp", ado::adInteger, 4}},
                                                                         {{FieldValue::Integer(2)}}};
  // Returns the number of rows deleted, which the engine should hand on as the count of records
  // affected.
  database.statements["DELETE * FROM Empresas"] = [](Database& d) { return d.table("Empresas").DeleteAll(); };
  return database;
}

class AdoContract : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file has to exist with its signature before any open, because the engine reads it before
    // it turns to ADO.
    WriteWholeFile(path_, JetFileBytes());
    ado_.AddDatabase(path_, CatalogueScript());
  }
  // The connections and recordsets of a test are local to its body and already destroyed here, so
  // an object still alive is a reference that was not released.
  void TearDown() override { EXPECT_EQ(ado_.LiveObjects(), 0) << "the engine kept a reference to an ADO object"; }

  std::string ConnectionText(const std::string& password = kPassword) const { return JetConnectionText(path_, password); }
  // What Connection.Open is given: the text rebuilt from its parts, provider first.
  std::string SentText() const {
    // The quotes and the word BSTR belong to the way the double writes down a call: each
    // argument's value followed by its VARIANT type.
    return "\"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_ + ";Jet OLEDB:Database Password=" + kPassword +
           ";Persist Security Info=False\" BSTR";
  }
  // Forgets the calls made by the open, so a test sees only those it causes itself.
  void Open(db::Connection& connection) {
    connection.Open(ConnectionText(), 30);
    ado_.ClearCalls();
  }
  void OpenTable(db::Connection& connection, db::Recordset& table, db::LockType lock = db::LockType::Pessimistic) {
    Open(connection);
    table.Open("Empresas", connection, db::CursorType::Keyset, lock, db::CommandType::Table);
    // Works because Open has just cleared the list, which makes the creation of the recordset the
    // first call in it. The name is kept since its number differs when a test opens several
    // recordsets.
    rs_ = ado_.calls().at(0).object;  // the recordset just made
    ado_.ClearCalls();
  }
  // Looks into the double's table behind the engine's back, to see what was really stored.
  Table& Companies() { return ado_.database(path_).table("Empresas"); }

  TempFolder folder_;
  // Built from folder_, so it has to stay declared after it: members are initialised in the order
  // of their declaration.
  const std::string path_ = folder_.path() + "Tslems.md_";
  AdoDouble ado_;
  std::string rs_;  // the name of the recordset OpenTable opened ("Recordset#1")
};

TEST_F(AdoContract, ConnectionOpenSendsTheTimeoutThenTheTextWithEmptyUserAndNoOptions) {
  db::Connection connection;
  connection.Open(ConnectionText(), 30);
  EXPECT_EQ(connection.State(), db::kStateOpen);
  connection.Close();
  EXPECT_EQ(connection.State(), db::kStateClosed);
  // The timeout has to be put before Open, as ADO does not let it be changed on an open
  // connection. User and password go empty because the database password travels inside the
  // connection text.
  EXPECT_THAT(ado_.Texts(), ElementsAre("create Connection#1 \"ADODB.Connection\"",
                                        "put Connection#1.ConnectionTimeout = 30 I4",
                                        "call Connection#1.Open(" + SentText() + ", \"\" BSTR, \"\" BSTR, -1 I4)",
                                        "call Connection#1.Close()"));
}

TEST_F(AdoContract, AFailedOpenLeavesNoConnectionAndNoObject) {
  db::Connection connection;
  try {
    connection.Open(ConnectionText(CompanyFilePassword()), 30);
    // Ends the test at once, as the checks below make no sense on an open connection.
    FAIL() << "opened with the other password";
  } catch (const AppError& error) {
    EXPECT_EQ(error.Format(), "Error # -2147217843; Not a valid password.");
  }
  EXPECT_EQ(connection.State(), db::kStateClosed);
  // Checked while `connection` is still alive: the failed Open itself has to release the object,
  // without waiting for the destructor.
  EXPECT_EQ(ado_.LiveObjects(), 0);
  EXPECT_EQ(ReadWholeFile(path_), JetFileBytes());
}

TEST_F(AdoContract, RecordsetOpenPassesTheConnectionObjectAndAdoNumbersForEveryChoice) {
  struct Case {
    std::string source;
    db::CursorType cursor;
    db::LockType lock;
    db::CommandType command;
    // For the first row, keyset is 1, pessimistic is 2 and table is 2. The rows together use every
    // number from 0 to 3 for the cursor and from 1 to 4 for the lock, so a swapped pair would
    // show.
    std::string sent;  // CursorType, LockType, Options as ADO numbers
  } cases[] = {
      {"Empresas", db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table, "1 I4, 2 I4, 2 I4"},
      {"Empresas", db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table, "1 I4, 1 I4, 2 I4"},
      {"Empresas", db::CursorType::ForwardOnly, db::LockType::Optimistic, db::CommandType::Table, "0 I4, 3 I4, 2 I4"},
      {"Empresas", db::CursorType::Dynamic, db::LockType::BatchOptimistic, db::CommandType::Table, "2 I4, 4 I4, 2 I4"},
      {"Empresas", db::CursorType::Static, db::LockType::ReadOnly, db::CommandType::Table, "3 I4, 1 I4, 2 I4"},
      {"SELECT IdEmp FROM Empresas ORDER BY IdEmp DESC", db::CursorType::Keyset, db::LockType::Pessimistic,
       db::CommandType::Text, "1 I4, 2 I4, 1 I4"},
  };
  db::Connection connection;
  Open(connection);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " " + c.sent);
    ado_.ClearCalls();
    // Lives for one round only. The number in its name changes with each round, which is why the
    // checks below compare just the end of the Open call and the beginning of the creation.
    db::Recordset recordset;
    recordset.Open(c.source, connection, c.cursor, c.lock, c.command);
    EXPECT_EQ(recordset.State(), db::kStateOpen);
    ASSERT_EQ(ado_.Texts({"Open"}).size(), 1u);
    EXPECT_THAT(ado_.Texts({"Open"})[0],
                ::testing::EndsWith(".Open(\"" + c.source + "\" BSTR, Connection#1 DISPATCH, " + c.sent + ")"));
    EXPECT_EQ(ado_.calls()[0].Text().rfind("create Recordset#", 0), 0u);
  }
}

TEST_F(AdoContract, FindSendsTheQuotedCriterionNoSkipForwardAndNoStart) {
  struct Case {
    std::string value;
    // Each apostrophe in the value is doubled and the whole is put between apostrophes: O'Brien
    // becomes 'O''Brien'. The value ' OR ''=' becomes ''' OR ''''=''' by the same rule, so it
    // stays one text that matches no row and cannot turn into a condition of its own.
    std::string criterion;
    std::optional<long> foundId;  // the row the cursor stops on; none: end of file
  } cases[] = {
      {"G-1", "GUID_EMS = 'G-1'", 1},
      {"g-1", "GUID_EMS = 'g-1'", 1},  // Jet compares text ignoring letter case
      {"O'Brien", "GUID_EMS = 'O''Brien'", 2},
      {"' OR ''='", "GUID_EMS = ''' OR ''''='''", std::nullopt},
      {"G-9", "GUID_EMS = 'G-9'", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // A new connection and table for each value, because Find starts at the current record and the
    // previous search has moved the cursor.
    db::Connection connection;
    db::Recordset table;
    OpenTable(connection, table);
    table.Find("GUID_EMS", c.value);
    EXPECT_THAT(ado_.Texts({"Find"}),
                ElementsAre("call " + rs_ + ".Find(\"" + c.criterion + "\" BSTR, 0 I4, 1 I4)"));
    // An ASSERT, since reading a field at the end of file would raise an error instead of giving a
    // value to compare.
    ASSERT_EQ(table.IsEOF(), !c.foundId.has_value());
    if (c.foundId) {
      EXPECT_EQ(table.Field("IdEmp"), FieldValue::Integer(*c.foundId));
    }
  }
}

TEST_F(AdoContract, FindAtEndOfFileStaysThereWithoutAskingAdo) {
  db::Connection connection;
  db::Recordset table;
  OpenTable(connection, table);
  table.Find("GUID_EMS", "G-9");
  ASSERT_TRUE(table.IsEOF());
  // Drops the first search from the list, so the check below speaks only of the second.
  ado_.ClearCalls();
  // "G-1" does exist in the first row. Staying at the end shows that Find neither starts over nor
  // moves back to the beginning.
  table.Find("GUID_EMS", "G-1");  // ADO raises 3021 for a Find with no current record
  EXPECT_TRUE(table.IsEOF());
  EXPECT_THAT(ado_.Texts({"Find"}), IsEmpty());
}

TEST_F(AdoContract, AddNewThenEachFieldPutWithItsTypeThenUpdate) {
  db::Connection connection;
  db::Recordset table;
  OpenTable(connection, table);
  table.AddNew();
  table.SetField("NomEmpresa", FieldValue::Text("Compañía Señor Ñandú"));
  table.SetField("GUID_EMS", FieldValue::Text("EMS-20120305-140709-"));
  // An OLE date counts days, with the time of day as the fraction: .5 is noon. It has to be sent
  // as DATE and not as a plain number.
  table.SetField("FechaAlta", FieldValue::Date(40973.5));
  table.SetField("PeriodoAct", FieldValue::Integer(2026));
  table.SetField("EnUso", FieldValue::Boolean(false));
  // Null is put explicitly and goes out with the type NULL, which differs from an empty text or a
  // field left alone.
  table.SetField("UltimaDeclara", FieldValue::Null());
  table.Update();
  const std::string& rs = rs_;
  // The list is filtered to three members, which leaves out the lookups of the fields. What
  // remains has to come in this order, as AddNew starts the row that the puts fill and Update
  // stores it.
  EXPECT_THAT(ado_.Texts({"AddNew", "Value", "Update"}),
              ElementsAre("call " + rs + ".AddNew()",  //
                          "put " + rs + ".Fields(\"NomEmpresa\").Value = \"Compañía Señor Ñandú\" BSTR",
                          "put " + rs + ".Fields(\"GUID_EMS\").Value = \"EMS-20120305-140709-\" BSTR",
                          "put " + rs + ".Fields(\"FechaAlta\").Value = date 40973.5 DATE",
                          "put " + rs + ".Fields(\"PeriodoAct\").Value = 2026 I4",
                          "put " + rs + ".Fields(\"EnUso\").Value = False BOOL",
                          "put " + rs + ".Fields(\"UltimaDeclara\").Value = Null NULL",  //
                          "call " + rs + ".Update()"));
  // An ASSERT, because the lines below read the third row by its index.
  ASSERT_EQ(Companies().rows.size(), 3u);
  EXPECT_EQ(Companies().rows[2][1], FieldValue::Text("Compañía Señor Ñandú"));
  EXPECT_EQ(Companies().rows[2][4], FieldValue::Integer(2026));
  // The added row is the current one, as ADO leaves it.
  EXPECT_EQ(table.Field("GUID_EMS"), FieldValue::Text("EMS-20120305-140709-"));
}

TEST_F(AdoContract, ExecuteSendsTextWithoutRecordsAndReadsTheCountItGetsBack) {
  db::Connection connection;
  Open(connection);
  // The script's DeleteAll removes both companies and returns 2. That number comes back through
  // the by-reference argument and not as the call's own result.
  EXPECT_EQ(connection.Execute("DELETE * FROM Empresas"), 2);
  // Options = adCmdText | adExecuteNoRecords; RecordsAffected is a VARIANT passed by reference.
  EXPECT_THAT(ado_.Texts(), ElementsAre("call Connection#1.Execute(\"DELETE * FROM Empresas\" BSTR, "
                                        "ref VARIANT|BYREF -> 2 I4, 129 I4)"));
  EXPECT_THAT(ado_.database(path_).ColumnValues("Empresas", "IdEmp"), IsEmpty());
}

TEST_F(AdoContract, CloseCancelsAPendingEditAndToleratesAnEditModeError) {
  struct Case {
    const char* name;
    std::function<void(db::Recordset&)> edit;
    // Makes EditMode itself fail, on top of any error the position of the cursor causes.
    bool editModeFails;
    std::vector<std::string> calls;  // after the edit, by member
  } cases[] = {
      {"new row", [](db::Recordset& t) {
         t.AddNew();
         t.SetField("NomEmpresa", FieldValue::Text("x"));
       }, false,
       {"get State", "get EditMode", "call CancelUpdate()", "call Close()"}},
      {"changed row", [](db::Recordset& t) { t.SetField("NomEmpresa", FieldValue::Text("x")); }, false,
       {"get State", "get EditMode", "call CancelUpdate()", "call Close()"}},
      {"no edit", [](db::Recordset&) {}, false, {"get State", "get EditMode", "call Close()"}},
      {"at end of file (EditMode raises 3021)", [](db::Recordset& t) { t.Find("GUID_EMS", "G-9"); }, false,
       {"get State", "get EditMode !3021", "call Close()"}},
      {"EditMode fails", [](db::Recordset&) {}, true, {"get State", "get EditMode !-2147467259", "call Close()"}},
  };
  // In the four rows without a forced failure, CancelUpdate is called exactly where EditMode
  // reports a pending edit, and before Close, since ADO refuses to close a recordset in the middle
  // of an edit. An error from EditMode is swallowed and taken as no edit, so Close is reached in
  // all five.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db::Connection connection;
    db::Recordset table;
    OpenTable(connection, table);
    c.edit(table);
    // Set after the table is open and edited, so that only the Close under test meets the failure.
    if (c.editModeFails) ado_.Fail("Recordset.EditMode", {E_FAIL, ""});
    ado_.ClearCalls();
    table.Close();
    EXPECT_EQ(table.State(), db::kStateClosed);
    std::vector<std::string> calls;
    for (const auto& call : ado_.calls()) {
      // Takes the text up to the first blank and adds what follows the first point. The
      // recordset's number, which changes from round to round, drops out and the lists can be
      // compared as they stand.
      std::string text = call.Text();
      // Without the object: "get Recordset#3.State" -> "get State".
      calls.push_back(text.substr(0, text.find(' ') + 1) + text.substr(text.find('.') + 1));
    }
    EXPECT_EQ(calls, c.calls);
    // The cancelled row was not added and the cancelled change did not reach the first company.
    EXPECT_EQ(Companies().rows.size(), 2u);
    EXPECT_EQ(Companies().rows[0][1], FieldValue::Text("Alfa"));
  }
}

TEST_F(AdoContract, RecordsetsClosedWithTheirConnectionAreNotClosedAgain) {
  db::Connection connection;
  db::Recordset table;
  OpenTable(connection, table);
  // ADO closes the recordsets of a connection along with it, so the table's state changes without
  // a call on the table.
  connection.Close();
  EXPECT_EQ(table.State(), db::kStateClosed);
  ado_.ClearCalls();
  table.Close();
  // ADO raises an error when a closed recordset is closed, so Close has to look at the state first
  // and leave it at that.
  EXPECT_THAT(ado_.Texts({"Close"}), IsEmpty());
}

TEST_F(AdoContract, TableNamesAskForTheTablesSchemaAndKeepOnlyDataTables) {
  db::Connection connection;
  Open(connection);
  // The script defines exactly these two tables; Usuarios is listed although it has no rows.
  EXPECT_EQ(connection.TableNames(), (std::vector<std::string>{"Empresas", "Usuarios"}));
  EXPECT_THAT(ado_.Texts({"OpenSchema"}), ElementsAre("call Connection#1.OpenSchema(20 I4)"));
}

TEST_F(AdoContract, FieldNamesAndDefinedSizesComeFromTheFieldsCollection) {
  db::Connection connection;
  db::Recordset table;
  OpenTable(connection, table);
  // The names come in the order of the script's columns and are fetched by index, beginning with
  // 0.
  EXPECT_EQ(table.FieldNames(), (std::vector<std::string>{"IdEmp", "NomEmpresa", "GUID_EMS", "FechaAlta", "PeriodoAct",
                                                          "EnUso", "UltimaDeclara"}));
  EXPECT_EQ(table.DefinedSize("UltimaDeclara"), 25);
  const std::string& rs = rs_;
  // Only the presence of the calls is asked for, here and below. How often the engine looks a
  // field up, and in which order, is left open.
  EXPECT_THAT(ado_.Texts({"Count", "Item", "DefinedSize"}),
              ::testing::Contains("get " + rs + ".Fields.Item(0 I4)"));
  EXPECT_THAT(ado_.Texts({"Item", "DefinedSize"}),
              ::testing::IsSupersetOf({"get " + rs + ".Fields.Item(\"UltimaDeclara\" BSTR)",
                                       "get " + rs + ".Fields(\"UltimaDeclara\").DefinedSize"}));
}

TEST_F(AdoContract, ErrorsBecomeTheProgramsNumberAndDescription) {
  struct Case {
    const char* name;
    // Prepares a failure in the double. Rows that leave it empty get their error from the double's
    // own rules, such as the missing current record or the defined size of a column.
    std::function<void(AdoDouble&)> script;
    // Runs on an open connection. It is empty in the row where Open itself fails, as it is never
    // reached there.
    std::function<void(db::Connection&)> run;
    std::string expected;
  } cases[] = {
      {"no current record", [](AdoDouble&) {},
       [](db::Connection& c) {
         db::Recordset t;
         t.Open("Empresas", c, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
         t.Find("GUID_EMS", "G-9");
         t.Field("NomEmpresa");
       },
       "Error # 3021; Either BOF or EOF is True, or the current record has been deleted. Requested operation requires "
       "a current record."},
      {"provider not installed",
       [](AdoDouble& a) {
         a.Fail("Connection.Open", {ado::adErrProviderNotFound, "Provider cannot be found. It may not be properly "
                                                                "installed."});
       },
       [](db::Connection&) {}, "Error # 3706; Provider cannot be found. It may not be properly installed."},
      {"E_FAIL without a description", [](AdoDouble& a) { a.Fail("Connection.Execute", {E_FAIL, ""}); },
       [](db::Connection& c) { c.Execute("DELETE * FROM Empresas"); },
       "Error # -2147467259; " + SystemMessageText(static_cast<unsigned long>(E_FAIL))},
      {"text too long for its column", [](AdoDouble&) {},
       [](db::Connection& c) {
         db::Recordset t;
         t.Open("Empresas", c, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
         t.AddNew();
         // The column holds 25 characters, so 26 is the shortest text that does not fit. The error
         // comes from the put itself; Update is not called.
         t.SetField("UltimaDeclara", FieldValue::Text(std::string(26, 'x')));
       },
       "Error # -2147217887; Multiple-step OLE DB operation generated errors. Check each OLE DB status value, if "
       "available. No work was done."},
  };
  // Without this check an empty system text would make the row for E_FAIL pass with no description
  // at all.
  EXPECT_FALSE(SystemMessageText(static_cast<unsigned long>(E_FAIL)).empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failure set here is used up by the call it hits: the connection opens again in the row
    // after the one where Open fails.
    c.script(ado_);
    try {
      // Declared inside the try block, so the connection is destroyed before the error is
      // compared, also when a recordset was left with an unfinished row.
      db::Connection connection;
      connection.Open(ConnectionText(), 30);
      c.run(connection);
      // Records the failure and goes on, so the other rows are still tried.
      ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
      EXPECT_EQ(error.Format(), c.expected);
    }
  }
}

TEST(EngineChoice, AFileThatCannotBeReadIsRefusedWithTheSystemsReasonAndLeftAlone) {
  // Held without sharing, as the main program holds a database it opened exclusively. (A lock on
  // the first bytes fails the read the same way on Windows; Wine does not enforce such locks.)
  struct Case {
    const char* name;
    // Both kinds of file are used because the choice of engine depends on the first bytes. The
    // second text is built with its length, 16, to keep the zero at its end; 4080 more bytes fill
    // it up to 4096.
    std::string bytes;
  } cases[] = {
      {"Jet file", JetFileBytes()},
      {"embedded-engine file", std::string("SQLite format 3\0", 16) + std::string(4080, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.path() + "Tslems.md_";
    WriteWholeFile(path, c.bytes);
    // A new double for each file, so its list of calls starts empty. No database is added to it,
    // as ADO must not be reached.
    AdoDouble ado;
    {
      // Held only within this block. The file has to be free again before its bytes are compared
      // at the end.
      LockedFile held(path);
      ASSERT_TRUE(held.held());
      db::Connection connection;
      try {
        connection.Open(JetConnectionText(path, kPassword), 30);
        ADD_FAILURE() << "opened a file that cannot be read";
      } catch (const AppError& error) {
        // The number is the plain Windows error code and the description is the system's text for
        // it, so the user learns why the file could not be read and is not told that its format is
        // unknown.
        EXPECT_EQ(error.number, static_cast<long>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(error.description, SystemMessageText(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(error.description.empty());
      }
      EXPECT_EQ(connection.State(), db::kStateClosed);
    }
    EXPECT_THAT(ado.Texts(), IsEmpty()) << "ADO was asked about a file nobody could read";
    // The refused open must not have written to the file or replaced it by a new one.
    EXPECT_EQ(ReadWholeFile(path), c.bytes);
  }
}

}  // namespace
