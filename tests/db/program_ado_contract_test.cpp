// Every operation that reaches the databases in a real installation, run once with Jet files and
// the scripted ADO double: the unlocker's update, the catalogue open with its version check, the
// scan's reads, Find and identifier write, the save's new row and the clear. Each test checks what
// the operation sends to ADO, and what the program makes of ADO's answers and errors.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/clock.h"
#include "base/ole_date.h"
#include "base/system_error.h"
#include "base/text.h"
#include "catalogue_loader/catalogue_writer.h"
#include "catalogue_loader/company_scan.h"
#include "common/catalogue_connection.h"
#include "common/database_passwords.h"
#include "common/directory_search.h"
#include "tests/db/ado_double.h"
#include "tests/db/jet_files.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"
#include "user_unlocker/modUS_Desbloq.h"

namespace {

using ado_double::AdoDouble;
using ado_double::Database;
using ado_double::Table;
using db::FieldValue;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Texts = std::vector<std::string>;

// Runs the programs' catalogue and company-file code in this process against an ADO double and
// compares its call transcript, the message boxes and the changed rows. Script builders make a
// Database of columns, rows and answers to statements; it is registered under the path of a
// signature-only file, and the tested function then reaches it through the normal open. The
// catalogue connection is shared by the process, so a test that brings its own double opens the
// catalogue after creating it and closes it before counting live objects.
const std::string kOpenHead = "Error al abrir la Base de Datos de la Selección de Empresas.\r\n";
// ADO's own error for reading a field with no current row. The scan test without a general-data
// row expects it inside the loader's question.
const std::string kNoCurrentRecord =
    "Error # 3021; Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
    "current record.";
// Used twice: as the key of the scripted result and as the source expected in the transcript. A
// change to the query in the loader has to be repeated here to the letter.
const char* const kInvoiceQuery = "SELECT IdFact, Serie, NoFact FROM Facturas ORDER BY IdFact DESC";

FieldValue Text(const char* text) { return FieldValue::Text(text); }
FieldValue Number(long long value) { return FieldValue::Integer(value); }

// The company-selection database as Jet describes it: DatosGenerales.Version is a Jet Integer
// (two bytes, VT_I2), the text columns have their defined sizes.
Database CatalogueScript(std::optional<long> version = 1, bool withGeneralRow = true) {
  Database database;
  database.password = CatalogueDatabasePassword();
  Table& general = database.tables["DatosGenerales"];
  general.columns = {{"Version", ado::adSmallInt, 2}, {"NombreSistema", ado::adVarWChar, 50}};
  // Two different ways of having no version: nullopt gives a row whose Version is Null, while
  // withGeneralRow false leaves the columns but no row, so that the recordset opens at end of
  // file.
  if (withGeneralRow) general.rows = {{version ? Number(*version) : FieldValue::Null(), Text("Tessaline")}};
  Table& users = database.tables["Usuarios"];
  users.columns = {{"IdUsuario", ado::adInteger, 4}, {"Usuario", ado::adVarWChar, 30}, {"IsLog", ado::adBoolean, 2}};
  // Mixed values, so that the update has a visible effect on ana and eva, while its count of 3
  // still includes luis, who was logged out already.
  users.rows = {{Number(1), Text("ana"), FieldValue::Boolean(true)},
                {Number(2), Text("luis"), FieldValue::Boolean(false)},
                {Number(3), Text("eva"), FieldValue::Boolean(true)}};
  Table& companies = database.tables["Empresas"];
  // The order counts: company() below fills its cells by position, 0 for IdEmp, 1 for NomEmpresa
  // and 6 for GUID_EMS. A column added or moved here needs the same change there and in the row's
  // size of 14.
  companies.columns = {{"IdEmp", ado::adInteger, 4},      {"NomEmpresa", ado::adVarWChar, 100},
                       {"RFC", ado::adVarWChar, 13},      {"ArchEmp", ado::adVarWChar, 60},
                       {"FechaAlta", ado::adDate, 8},     {"Ubicacion", ado::adVarWChar, 255},
                       {"GUID_EMS", ado::adVarWChar, 40}, {"EmpSelect", ado::adVarWChar, 1},
                       {"PeriodoAct", ado::adInteger, 4}, {"EnUso", ado::adBoolean, 2},
                       {"CantDeclara", ado::adInteger, 4}, {"UltimaDeclara", ado::adVarWChar, 25},
                       {"Estado", ado::adVarWChar, 20},   {"ManejoEsp", ado::adVarWChar, 20}};
  auto company = [](long id, const char* name, const char* guid) {
    std::vector<FieldValue> row(14);
    row[0] = Number(id);
    row[1] = Text(name);
    row[6] = Text(guid);
    return row;
  };
  // The apostrophe in the second identifier makes a search for it depend on quoting: the criterion
  // has to double it.
  companies.rows = {company(7, "Alfa", "G-A"), company(8, "O'Brien", "O'Brien-1")};
  // Keyed by the exact SQL text. The handler works on the database passed to it, not on the local
  // one, whose life ends with this function; its result is the row count that Execute hands back
  // by reference.
  database.statements["UPDATE Usuarios SET IsLog = False"] = [](Database& d) {
    return d.table("Usuarios").SetAll("IsLog", FieldValue::Boolean(false));
  };
  database.statements["DELETE * FROM Empresas"] = [](Database& d) { return d.table("Empresas").DeleteAll(); };
  return database;
}

// One row of the invoice query, in the order of its columns. The series is a FieldValue because it
// can be Null, and the invoice label then has the number alone.
struct Invoice {
  long id;
  FieldValue series;
  long number;
};

// A company data file: its identifier (Null: none yet), name, fiscal year (a Jet Integer) and
// its invoices, latest first as the invoice query gives them.
Database CompanyScript(FieldValue guid, const char* name, std::vector<Invoice> invoices, bool withGeneralRow = true) {
  Database database;
  database.password = CompanyFilePassword();
  Table& general = database.tables["DatosGenerales"];
  general.columns = {{"GUID_EMS", ado::adVarWChar, 40}, {"Version", ado::adInteger, 4}};
  // A Null identifier makes the loader write a new one; a missing row makes its read fail with
  // error 3021. The two cases must stay apart.
  if (withGeneralRow) general.rows = {{guid, Number(1)}};
  database.tables["Empresa"] = {{{"NombreEmp", ado::adVarWChar, 100}, {"EjercicioAct", ado::adSmallInt, 2}},
                                {{Text(name), Number(2026)}}};
  Table result;
  result.columns = {{"IdFact", ado::adInteger, 4}, {"Serie", ado::adVarWChar, 10}, {"NoFact", ado::adInteger, 4}};
  // Rows go in as the caller lists them and nothing here sorts them, so a test has to give the
  // highest id first, as 12 before 11.
  for (const Invoice& invoice : invoices) result.rows.push_back({Number(invoice.id), invoice.series, Number(invoice.number)});
  database.queries[kInvoiceQuery] = result;
  return database;
}

// Text as the transcript shows a BSTR value: G-A becomes "G-A" BSTR, quotes included. Quotes
// inside the text are not escaped.
std::string Quoted(const std::string& text) { return "\"" + text + "\" BSTR"; }

// What Connection.Open is given for a database of the installation.
std::string OpenCall(const std::string& connection, const std::string& path, const std::string& password) {
  // The database password travels inside the connection string; the separate user and password
  // arguments of Open stay empty strings.
  return "call " + connection + ".Open(" +
         Quoted("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Jet OLEDB:Database Password=" + password +
                ";Persist Security Info=False") +
         ", \"\" BSTR, \"\" BSTR, -1 I4)";
}

// Recordset.Open as every call site of the programs sends it: keyset cursor, pessimistic locking.
std::string RecordsetOpen(const std::string& alias, const std::string& source, const std::string& connection,
                          long options) {
  return "call " + alias + ".Open(" + Quoted(source) + ", " + connection + " DISPATCH, 1 I4, 2 I4, " +
         std::to_string(options) + " I4)";
}

// Gives a test an installation with a signature-only catalogue file and an ADO double. The file on
// disk decides which engine is used, while the contents come from the script registered under its
// path. SetUp registers none, since some tests need a variant: the catalogue's AddDatabase has to
// come before the catalogue is opened.
class ProgramsOnJet : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateMainProgram();
    WriteWholeFile(install_.CataloguePath(), JetFileBytes());
    MakeFolder(CompanyFolder());
  }
  // The catalogue is closed before the count because an open connection is itself a live object.
  // Resetting the clock keeps a time fixed by a derived fixture out of the next test.
  void TearDown() override {
    CloseCatalogueDatabase();
    SetClock(nullptr);
    EXPECT_EQ(ado_.LiveObjects(), 0) << "an ADO object was never released: Jet would keep its file open";
  }

  std::string CompanyFolder() const { return install_.programFolder() + "Empresas\\"; }
  // A reference into the double, not a copy: it shows what a statement changed, and a test can
  // alter rows through it between two operations.
  Database& Catalogue() { return ado_.database(install_.CataloguePath()); }
  // Both halves are needed under the same path: the bytes let the directory search find the file
  // and make the connection pick ADO, and the script answers once it is opened.
  void AddCompanyFile(const std::string& name, Database script) {
    WriteWholeFile(CompanyFolder() + name, JetFileBytes());
    ado_.AddDatabase(CompanyFolder() + name, std::move(script));
  }
  std::string CatalogueOpenCall(const std::string& connection) const {
    return OpenCall(connection, install_.CataloguePath(), CatalogueDatabasePassword());
  }

  InstallationFixture install_;
  AdoDouble ado_;
};

TEST_F(ProgramsOnJet, UnlockerOpensChecksTheVersionAndRunsOneUpdate) {
  ado_.AddDatabase(install_.CataloguePath(), CatalogueScript());
  ScriptedMessageBoxes boxes({IDYES});
  StartUserUnlocker();
  EXPECT_EQ(boxes.Texts(), (Texts{"¿ Deseas desbloquear a todos los usuarios ?", "Desbloqueo realizado con éxito."}));
  // Texts() names objects by kind and number, as Connection#1, which shows when a second one is
  // created; NamedTexts() in other tests names them by what they opened, as Recordset[Empresas].
  const Texts calls = ado_.Texts();
  // The first 14 calls and the last 3 are compared, so 17 keeps both ranges inside the vector and
  // apart. What lies between, the reading of the users, is left open.
  ASSERT_GE(calls.size(), 17u);
  EXPECT_EQ(Texts(calls.begin(), calls.begin() + 14),
            (Texts{"create Connection#1 \"ADODB.Connection\"",  //
                   "put Connection#1.ConnectionTimeout = 30 I4",   //
                   CatalogueOpenCall("Connection#1"),              //
                   "create Recordset#1 \"ADODB.Recordset\"",
                   RecordsetOpen("Recordset#1", "DatosGenerales", "Connection#1", ado::adCmdTable),
                   "get Recordset#1.EOF",                            //
                   "get Recordset#1.Fields",                         //
                   "get Recordset#1.Fields.Item(\"Version\" BSTR)",  //
                   "get Recordset#1.Fields(\"Version\").Value",      //
                   "get Recordset#1.State",                          //
                   "get Recordset#1.EditMode",                       //
                   "call Recordset#1.Close()",                       //
                   // The users logged in, read without a lock, to be named in the record.
                   "create Recordset#2 \"ADODB.Recordset\"",
                   "call Recordset#2.Open(\"Usuarios\" BSTR, Connection#1 DISPATCH, 1 I4, 1 I4, 2 I4)"}));
  // The users' recordset is closed before the update runs. The 3 in the by-reference argument is
  // the row count returned by the scripted statement.
  EXPECT_EQ(Texts(calls.end() - 3, calls.end()),
            (Texts{"call Recordset#2.Close()",
                   "call Connection#1.Execute(\"UPDATE Usuarios SET IsLog = False\" BSTR, "
                   "ref VARIANT|BYREF -> 3 I4, 129 I4)",
                   "call Connection#1.Close()"}));
  EXPECT_EQ(Catalogue().ColumnValues("Usuarios", "IsLog"),
            (std::vector<FieldValue>(3, FieldValue::Boolean(false))));
}

TEST_F(ProgramsOnJet, UnlockerAnsweredNoSendsNoStatementAndAFailedOneIsReported) {
  ado_.AddDatabase(install_.CataloguePath(), CatalogueScript());
  {
    ScriptedMessageBoxes boxes({IDNO});
    StartUserUnlocker();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_THAT(ado_.Texts({"Execute"}), IsEmpty());
    // The catalogue is open before the question is answered, so No still has to close the
    // recordset of the version check and then the connection.
    EXPECT_THAT(ado_.NamedTexts({"Close"}), ElementsAre("call Recordset[DatosGenerales].Close()",
                                                        "call Connection[Tslems.md_].Close()"));
  }
  // E_FAIL raised without a description: the system's text for it.
  ado_.Fail("Connection.Execute", {E_FAIL, ""});
  ScriptedMessageBoxes boxes({IDYES});
  StartUserUnlocker();
  ASSERT_EQ(boxes.shown().size(), 2u);
  // E_FAIL is 0x80004005, which as a signed 32-bit number is -2147467259. The cast gives the
  // system lookup the same bits unsigned.
  EXPECT_EQ(boxes.shown()[1].text, "Error al cargar los datos de las empresas.\r\nError # -2147467259; " +
                                       SystemMessageText(static_cast<unsigned long>(E_FAIL)));
  EXPECT_EQ(boxes.shown()[1].title, "Selección de Empresas");
  // The failure was raised in place of the scripted update, so ana is still logged in.
  EXPECT_EQ(Catalogue().ColumnValues("Usuarios", "IsLog")[0], FieldValue::Boolean(true));
}

TEST_F(ProgramsOnJet, CatalogueOpenChecksTheVersionOnlyForTheUnlocker) {
  struct Case {
    const char* name;
    std::optional<long> version;
    bool withGeneralRow;
    bool current;
    Texts unlockerReads;  // Value reads of the unlocker's open
  } cases[] = {
      {"version 1", 1, true, true, {"get Recordset[DatosGenerales].Fields(\"Version\").Value"}},
      {"version 2", 2, true, false, {"get Recordset[DatosGenerales].Fields(\"Version\").Value"}},
      {"version Null", std::nullopt, true, false, {"get Recordset[DatosGenerales].Fields(\"Version\").Value"}},
      {"no row: nothing read at end of file", 1, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdoDouble ado;  // a fresh double per case
    ado.AddDatabase(install_.CataloguePath(), CatalogueScript(c.version, c.withGeneralRow));
    {
      ScriptedMessageBoxes boxes;
      // RequireCurrent accepts 1 and refuses 2, Null and a missing row, the last three with the
      // same message. For the missing row no Value is read, which at end of file would raise an
      // error.
      EXPECT_EQ(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::RequireCurrent), c.current);
      EXPECT_EQ(boxes.Texts(), c.current ? Texts{}
                                         : Texts{kOpenHead + "La base de datos de la Selección de Empresas no pertenece "
                                                             "a la versión actual de Tessaline, Favor de Verificar..."});
      EXPECT_EQ(ado.NamedTexts({"Value"}), c.unlockerReads);
      CloseCatalogueDatabase();
    }
    // Drops the unlocker's calls, so the transcript below belongs to the second open alone. With
    // None the general table is still opened and closed but its version is not read, and the open
    // succeeds in each of the cases.
    ado.ClearCalls();
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::None));
    EXPECT_THAT(ado.NamedTexts({"Open", "Value", "Close"}),
                ElementsAre(CatalogueOpenCall("Connection[Tslems.md_]"),
                            RecordsetOpen("Recordset[DatosGenerales]", "DatosGenerales", "Connection[Tslems.md_]",
                                          ado::adCmdTable),
                            "call Recordset[DatosGenerales].Close()"));
    CloseCatalogueDatabase();
    EXPECT_EQ(ado.LiveObjects(), 0);
  }
}

TEST_F(ProgramsOnJet, CatalogueOpenTriesOnceMoreAndReportsTheFirstError) {
  Database script = CatalogueScript();
  ado_.AddDatabase(install_.CataloguePath(), script);
  // The first open fails, the second succeeds: no message.
  ado_.Fail("Connection.Open", {E_FAIL, "Could not use ''; file already in use."});
  {
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::None));
    EXPECT_THAT(boxes.shown(), IsEmpty());
    // A refused call is recorded with ! and its code. The retry creates a new Connection instead
    // of reusing the first, so the timeout has to be put on it again before Open.
    EXPECT_THAT(ado_.Texts({"ADODB.Connection", "ConnectionTimeout", "Open"}),
                ElementsAre("create Connection#1 \"ADODB.Connection\"", "put Connection#1.ConnectionTimeout = 30 I4",
                            CatalogueOpenCall("Connection#1") + " !-2147467259",
                            "create Connection#2 \"ADODB.Connection\"", "put Connection#2.ConnectionTimeout = 30 I4",
                            CatalogueOpenCall("Connection#2"), ::testing::StartsWith("call Recordset#1.Open(")));
    CloseCatalogueDatabase();
  }
  struct Case {
    const char* name;
    // The report shows the code in two ways. ADO's own errors arrive as 0x800A followed by the
    // number, so 0x800A0E7A is reported as 3706 (0x0E7A); the other codes here appear whole, as
    // signed numbers.
    HRESULT code;
    std::string description;
    std::string reported;
  } cases[] = {
      {"provider not installed", ado::adErrProviderNotFound, "Provider cannot be found. It may not be properly installed.",
       "3706; Provider cannot be found. It may not be properly installed."},
      {"wrong password", ado::DB_SEC_E_AUTH_FAILED, "Not a valid password.", "-2147217843; Not a valid password."},
      {"damaged file", E_FAIL, "Unrecognized database format 'C:\\Tessaline\\Tslems.md_'.",
       "-2147467259; Unrecognized database format 'C:\\Tessaline\\Tslems.md_'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A queued failure is used up by one call. Two are needed because the open is tried twice, and
    // their different texts tell which one is reported; with one attempt fewer, the second would
    // be left over for the next case.
    ado_.Fail("Connection.Open", {c.code, c.description});
    ado_.Fail("Connection.Open", {E_FAIL, "a second error, not reported"});
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::RequireCurrent));
    EXPECT_EQ(boxes.Texts(), Texts{kOpenHead + "Error al cargar la base de datos # " + c.reported});
    // A failed open leaves no shared connection behind, and both attempts have released their
    // objects.
    EXPECT_EQ(CatalogueConnection(), nullptr);
    EXPECT_EQ(ado_.LiveObjects(), 0);
  }
  EXPECT_EQ(ReadWholeFile(install_.CataloguePath()), JetFileBytes());
}

TEST_F(ProgramsOnJet, AJetCatalogueTheMainProgramHoldsIsReportedWithTheSystemsReason) {
  // The script is complete, so the open would succeed if it reached ADO: the refusal comes from
  // the held file alone.
  ado_.AddDatabase(install_.CataloguePath(), CatalogueScript());
  {
    LockedFile held(install_.CataloguePath());
    ASSERT_TRUE(held.held());
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::RequireCurrent));
    EXPECT_EQ(boxes.Texts(), Texts{kOpenHead + "Error al cargar la base de datos # 32; " + SystemMessageText(32)});
  }
  // Not even a Connection was created: the lock is noticed before ADO is asked for an object.
  EXPECT_THAT(ado_.Texts(), IsEmpty());
  EXPECT_EQ(ReadWholeFile(install_.CataloguePath()), JetFileBytes());
}

// Adds what the loader works with: the catalogue open without a version check, the two folders, a
// source of identifiers and a fixed clock. The clock makes results predictable: 5 March 2012,
// 14:07:09 appears as 20120305-140709 in a new identifier and as 40973.58829 in FechaAlta. The
// base SetUp has to come first, because it writes the file that is opened here.
class LoaderOnJet : public ProgramsOnJet {
 protected:
  void SetUp() override {
    ProgramsOnJet::SetUp();
    ado_.AddDatabase(install_.CataloguePath(), CatalogueScript());
    folders_ = {install_.programFolder(), CompanyFolder()};
    SetClock([] { return MakeOleDate({2012, 3, 5, 14, 7, 9}); });
    // Fatal, so that a test body does not run with a null CatalogueConnection(), which Scan
    // dereferences.
    ASSERT_TRUE(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::None));
  }

  // Clears the transcript first, so the calls of the catalogue's open do not mix with those of the
  // scan. The outcome is checked here, and the rows are returned for the test to compare.
  std::vector<CompanyRow> Scan(ScanOutcome expected = ScanOutcome::Completed) {
    std::vector<CompanyRow> companies;
    ado_.ClearCalls();
    EXPECT_EQ(ScanCompanyFolder(*CatalogueConnection(), folders_, companies, identifiers_), expected);
    return companies;
  }

  CompanyIdentifiers identifiers_{Now};  // as the loader's window owns one
  LoaderFolders folders_;                 // as the window gives them
};

// The calls that read or change data, and the closes that end each file's use. A call of these
// that an operation starts to send (a lookup before a new row, say) shows in its transcript.
const Texts kDataCalls = {"Open", "MoveFirst", "Find", "Value", "Update", "AddNew", "Close", "Execute", "DefinedSize"};

TEST_F(LoaderOnJet, ScanReadsEachFileFindsItInTheCatalogueAndWritesMissingIdentifiers) {
  // Three different paths: TsleA is in the catalogue and needs nothing written, TsleB has neither
  // identifier nor invoices, and TslrEC has an apostrophe in its identifier and an invoice without
  // a series.
  AddCompanyFile("TsleA.md_", CompanyScript(Text("G-A"), "Alfa", {{12, Text("A"), 7}, {11, Text("A"), 6}}));
  AddCompanyFile("TsleB.md_", CompanyScript(FieldValue::Null(), "Beta", {}));
  AddCompanyFile("TslrEC.md_", CompanyScript(Text("O'Brien-1"), "O'Brien", {{3, FieldValue::Null(), 1234}}));

  ScriptedMessageBoxes boxes;
  const std::vector<CompanyRow> companies = Scan();
  EXPECT_THAT(boxes.shown(), IsEmpty());
  // The identifier is made during the scan, so it is read back from the changed row. Its time part
  // is checked here; the whole text then goes into the expected write and search.
  const std::string newIdentifier = ado_.database(CompanyFolder() + "TsleB.md_").ColumnValues("DatosGenerales", "GUID_EMS")[0].AsText();
  EXPECT_TRUE(newIdentifier.ends_with("-20120305-140709-")) << newIdentifier;

  struct File {
    std::string name, identifier;
    bool written, hasInvoices;
    std::optional<std::string> catalogueId;
    std::string latest;
  };
  // The label takes the first invoice, so id 12 wins over 11. Its number is padded to at least
  // three digits after the series, 7 giving A-007; with a Null series 1234 stands alone, and a
  // file without invoices gets a dash.
  const std::map<std::string, File> files = {
      {"TsleA.md_", {"TsleA.md_", "G-A", false, true, "7", "Factura No. A-007"}},
      {"TsleB.md_", {"TsleB.md_", newIdentifier, true, false, std::nullopt, "-"}},
      {"TslrEC.md_", {"TslrEC.md_", "O'Brien-1", false, true, "8", "Factura No. 1234"}},
  };
  // The scan meets files in directory order, which Windows does not promise to sort, so the
  // expected order is taken from the same folder at run time, Tsle files before TslrE files.
  Texts order = DirectoryEntries(CompanyFolder() + "Tsle*.md*", 0);
  for (const std::string& name : DirectoryEntries(CompanyFolder() + "TslrE*.md*", 0)) order.push_back(name);

  // The catalogue table is opened once and stays open over the entire scan, while each company
  // file gets a connection of its own that is closed before the next file.
  Texts expected = {RecordsetOpen("Recordset[Empresas]", "Empresas", "Connection[Tslems.md_]", ado::adCmdTable)};
  for (const std::string& name : order) {
    const File& f = files.at(name);
    const std::string connection = "Connection[" + f.name + "]";
    // An apostrophe in the criterion is doubled, or it would end the quoted text early. The second
    // branch holds only for identifiers without one.
    const std::string criterion = f.identifier == "O'Brien-1" ? "GUID_EMS = 'O''Brien-1'" : "GUID_EMS = '" + f.identifier + "'";
    // Find searches from the current row on, so the cursor goes back to the first row for each
    // file; after a miss, as for TsleB, it would otherwise stay at the end.
    Texts file = {"call Recordset[Empresas].MoveFirst()", OpenCall(connection, CompanyFolder() + f.name, CompanyFilePassword()),
                  RecordsetOpen("Recordset[query on Facturas]", kInvoiceQuery, connection, ado::adCmdText)};
    if (f.hasInvoices)
      file.insert(file.end(), {"get Recordset[query on Facturas].Fields(\"Serie\").Value",
                               "get Recordset[query on Facturas].Fields(\"NoFact\").Value"});
    file.insert(file.end(), {"call Recordset[query on Facturas].Close()",
                             RecordsetOpen("Recordset[DatosGenerales]", "DatosGenerales", connection, ado::adCmdTable),
                             "get Recordset[DatosGenerales].Fields(\"GUID_EMS\").Value"});
    // Only TsleB gets here. Update has to come before Close, or the edit would still be pending,
    // and the Find further down already uses the new identifier.
    if (f.written)
      file.insert(file.end(), {"put Recordset[DatosGenerales].Fields(\"GUID_EMS\").Value = " + Quoted(f.identifier),
                               "call Recordset[DatosGenerales].Update()"});
    file.insert(file.end(), {"call Recordset[DatosGenerales].Close()",
                             RecordsetOpen("Recordset[Empresa]", "Empresa", connection, ado::adCmdTable),
                             "call Recordset[Empresas].Find(" + Quoted(criterion) + ", 0 I4, 1 I4)"});
    if (f.catalogueId) file.push_back("get Recordset[Empresas].Fields(\"IdEmp\").Value");
    file.insert(file.end(), {"get Recordset[Empresa].Fields(\"NombreEmp\").Value",
                             "get Recordset[Empresa].Fields(\"EjercicioAct\").Value",
                             "call Recordset[Empresa].Close()", "call " + connection + ".Close()"});
    expected.insert(expected.end(), file.begin(), file.end());
  }
  expected.push_back("call Recordset[Empresas].Close()");
  // The filter leaves out calls such as EOF and State, which can change without breaking this
  // test; the listed ones must match in number and order.
  EXPECT_THAT(ado_.NamedTexts(kDataCalls), ElementsAreArray(expected));

  ASSERT_EQ(companies.size(), 3u);
  for (const CompanyRow& company : companies) {
    const File& f = files.at(company.fileName);
    SCOPED_TRACE(f.name);
    EXPECT_EQ(company.identifier, f.identifier);
    // A company that is not in the catalogue, here TsleB, has the id "0" and the state "-".
    EXPECT_EQ(company.catalogueId, f.catalogueId.value_or("0"));
    EXPECT_EQ(company.catalogueState, f.catalogueId ? "En Catálogo" : "-");
    EXPECT_EQ(company.latestInvoice, f.latest);
    EXPECT_EQ(company.fiscalYear, "2026");
  }
}

TEST_F(LoaderOnJet, ScanOfAnEmptyCatalogueNeverMovesItsCursor) {
  // The connection is already open, but the scan opens its own recordset later and so sees the
  // emptied table.
  Catalogue().table("Empresas").rows.clear();
  AddCompanyFile("TsleA.md_", CompanyScript(Text("G-A"), "Alfa", {}));
  ScriptedMessageBoxes boxes;
  const std::vector<CompanyRow> companies = Scan();
  // MoveFirst on an empty recordset raises 3021; Find from end of file would too.
  EXPECT_THAT(ado_.Texts({"MoveFirst", "Find"}), IsEmpty());
  ASSERT_EQ(companies.size(), 1u);
  EXPECT_EQ(companies[0].catalogueState, "-");
  EXPECT_THAT(boxes.shown(), IsEmpty());
}

TEST_F(LoaderOnJet, ACompanyFileTheMainProgramHoldsCanBeSkippedWithTheSystemsReason) {
  AddCompanyFile("TsleA.md_", CompanyScript(Text("G-A"), "Alfa", {}));
  AddCompanyFile("TsleB.md_", CompanyScript(Text("G-B"), "Beta", {}));
  const std::string held = CompanyFolder() + "TsleB.md_";
  // Held until the test ends, as no check here reads the file's bytes. Answering Yes skips this
  // file, and the scan still counts as completed.
  LockedFile lock(held);
  ASSERT_TRUE(lock.held());
  ScriptedMessageBoxes boxes({IDYES});
  const std::vector<CompanyRow> companies = Scan();
  EXPECT_EQ(boxes.Texts(), Texts{"Error al abrir el archivo : " + held + "\r\nError # 32; " + SystemMessageText(32) +
                                 "\r\n¿ Deseas ignorar la empresa actual y continuar con los demás archivos localizados ?"});
  ASSERT_EQ(companies.size(), 1u);
  EXPECT_EQ(companies[0].fileName, "TsleA.md_");
  // ADO never saw the held file.
  for (const std::string& call : ado_.NamedTexts({"Open"})) EXPECT_EQ(call.find("TsleB.md_"), std::string::npos) << call;
}

TEST_F(LoaderOnJet, ScanAsksAboutAdoErrorsWithTheStepUnderWay) {
  struct Case {
    const char* name;
    Database script;
    ScanOutcome outcome;
    std::string message;  // %s: the file's path
  } cases[] = {
      // A file that opens but cannot be read is asked about as one that does not open.
      {"company file without its general-data row", CompanyScript(FieldValue::Null(), "Beta", {}, false),
       ScanOutcome::Completed,
       "Error al cargar los datos del archivo : %s\r\n" + kNoCurrentRecord +
           "\r\n¿ Deseas ignorar la empresa actual y continuar con los demás archivos localizados ?"},
      {"company file keyed with another password",
       [] {
         // The double now expects a password other than the one the loader sends, so Open is
         // refused with the authentication error.
         Database d = CompanyScript(Text("G-B"), "Beta", {});
         d.password = "otra clave";
         return d;
       }(),
       ScanOutcome::Completed,
       "Error al abrir el archivo : %s\r\nError # -2147217843; Not a valid password.\r\n"
       "¿ Deseas ignorar la empresa actual y continuar con los demás archivos localizados ?"},
  };
  // Not const, because the path is put into c.message in place.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = CompanyFolder() + "TsleB.md_";
    DeleteFileW(Widen(path).c_str());
    AdoDouble ado;
    ado.AddDatabase(install_.CataloguePath(), CatalogueScript());
    // Makes the shared connection one of this case's double; the one opened in SetUp belongs to
    // the fixture's. The company script has to be registered with this same double.
    ASSERT_TRUE(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::None));
    WriteWholeFile(path, JetFileBytes());
    ado.AddDatabase(path, c.script);
    ScriptedMessageBoxes boxes({IDYES});
    Scan(c.outcome);
    const size_t at = c.message.find("%s");
    EXPECT_EQ(boxes.Texts(), Texts{c.message.replace(at, 2, path)});
    EXPECT_EQ(ReadWholeFile(path), JetFileBytes());
    // The shared connection must go before its double does at the end of the loop body.
    CloseCatalogueDatabase();
    EXPECT_EQ(ado.LiveObjects(), 0);
  }
}

TEST_F(LoaderOnJet, SaveAddsOneRowFieldByFieldCutToTheColumnAndClosesTheTable) {
  // TsleA is in the catalogue already, so one company of the two is added. TsleB's long series
  // gives a label that does not fit its column.
  AddCompanyFile("TsleA.md_", CompanyScript(Text("G-A"), "Alfa", {{12, Text("A"), 7}}));
  AddCompanyFile("TsleB.md_", CompanyScript(Text("G-B"), "Compañía Beta, S.A.", {{5, Text("SERIE-LARGA"), 7}}));
  ScriptedMessageBoxes boxes;
  const std::vector<CompanyRow> companies = Scan();
  ado_.ClearCalls();
  EXPECT_EQ(SaveCatalogue(*CatalogueConnection(), folders_, companies), Outcome::Done);
  EXPECT_EQ(boxes.Texts(), Texts{"Se cargaron 1 empresas al catálogo."});

  // "Factura No. SERIE-LARGA-007" has 27 characters; the column holds 25.
  const std::string target = CompanyFolder() + "TsleB.md_";
  const std::string rs = "Recordset[Empresas]";
  auto put = [&](const char* column, const std::string& value) {
    return "put " + rs + ".Fields(\"" + column + "\").Value = " + value;
  };
  // Whether the company is in the catalogue is judged at save time, in a table opened anew (a
  // keyset's rows are those of its opening) and searched as the scan does.
  const Texts lookup = {RecordsetOpen(rs, "Empresas", "Connection[Tslems.md_]", ado::adCmdTable),
                        "call " + rs + ".Find(\"GUID_EMS = 'G-B'\" BSTR, 0 I4, 1 I4)", "call " + rs + ".Close()"};
  // Two recordsets share the name Recordset[Empresas]: the first, opened for the new row, stays
  // open to the end, and the lookup's is opened and closed in between. The lookup needs no
  // MoveFirst, as a newly opened recordset stands on its first row. TsleA, marked by the scan as
  // already there, causes no lookup. ArchEmp gets the file name without its extension, and the
  // label is cut to the DefinedSize read beforehand.
  EXPECT_THAT(ado_.NamedTexts(kDataCalls),
              ElementsAre(RecordsetOpen(rs, "Empresas", "Connection[Tslems.md_]", ado::adCmdTable),
                          lookup[0], lookup[1], lookup[2],                           //
                          "get " + rs + ".Fields(\"UltimaDeclara\").DefinedSize",  //
                          "call " + rs + ".AddNew()",                               //
                          put("NomEmpresa", Quoted("Compañía Beta, S.A.")),         //
                          put("RFC", Quoted("")),                                   //
                          put("ArchEmp", Quoted("TsleB")),                          //
                          ::testing::StartsWith(put("FechaAlta", "date 40973.58829")),  // 5 March 2012, 14:07:09
                          put("Ubicacion", Quoted(target)),                    //
                          put("GUID_EMS", Quoted("G-B")),                      //
                          put("EmpSelect", Quoted("")),                        //
                          put("PeriodoAct", "2026 I4"),                        //
                          put("EnUso", "False BOOL"),                          //
                          put("CantDeclara", "0 I4"),                          //
                          put("UltimaDeclara", Quoted("Factura No. SERIE-LARGA-0")),  //
                          put("Estado", Quoted("")),                           //
                          put("ManejoEsp", Quoted("")),                        //
                          "call " + rs + ".Update()",                          //
                          "call " + rs + ".Close()"));
  ASSERT_EQ(Catalogue().table("Empresas").rows.size(), 3u);
  // Index 2 is the new row, after the two scripted companies.
  EXPECT_EQ(Catalogue().ColumnValues("Empresas", "GUID_EMS")[2], Text("G-B"));

  // The same list saved again (a second loader's): the lookup finds the row, nothing is added.
  ado_.ClearCalls();
  // The list still carries the scan's finding that TsleB is missing, so it is the lookup at save
  // time that prevents a second row. DefinedSize and AddNew are not reached.
  EXPECT_EQ(SaveCatalogue(*CatalogueConnection(), folders_, companies), Outcome::Done);
  EXPECT_EQ(boxes.Texts().back(),
            "No se cargó ninguna empresa porque ya estaban en el catálogo:\r\nCompañía Beta, S.A. (" + target + ")");
  EXPECT_THAT(ado_.NamedTexts(kDataCalls),
              ElementsAre(RecordsetOpen(rs, "Empresas", "Connection[Tslems.md_]", ado::adCmdTable), lookup[0],
                          lookup[1], lookup[2], "call " + rs + ".Close()"));
  EXPECT_EQ(Catalogue().table("Empresas").rows.size(), 3u);
}

TEST_F(LoaderOnJet, ClearRunsOneStatementAndReportsItsFailure) {
  EXPECT_EQ(ClearCatalogue(*CatalogueConnection()), Outcome::Done);
  // The 2 returned by reference counts the scripted companies that were deleted.
  EXPECT_THAT(ado_.NamedTexts({"Execute"}),
              ElementsAre("call Connection[Tslems.md_].Execute(\"DELETE * FROM Empresas\" BSTR, "
                          "ref VARIANT|BYREF -> 2 I4, 129 I4)"));
  EXPECT_THAT(Catalogue().ColumnValues("Empresas", "IdEmp"), IsEmpty());

  // The table is empty by now, so what matters is the report: the ADO error ends in
  // Outcome::Failed and one message box.
  ado_.Fail("Connection.Execute", {E_FAIL, "Could not delete from specified tables."});
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(ClearCatalogue(*CatalogueConnection()), Outcome::Failed);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Error al abrir la base de datos de la seleccion de empresas\r\n"
                                   "Error # -2147467259; Could not delete from specified tables.");
  EXPECT_EQ(boxes.shown()[0].title, "Borrar datos de las empresas");
}

}  // namespace
