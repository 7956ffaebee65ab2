/*
 * Builds a scratch database, takes it through the operations of the data-access layer one step at
 * a time, and deletes it again. RunSelfTest makes a step runner and a test object. The runner
 * turns what a step throws into a printed failure and a count, and the test object holds the path
 * and the connection the steps share. The steps work on the same rows in a fixed order, so later
 * ones rely on what earlier ones wrote or left in place. After a failed creation, opening or
 * filling, the steps that need it are skipped. Lines printed on the way pass through the password
 * mask first.
 */
#include "tools/dbcheck_selftest.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/app_error.h"
#include "base/clock.h"
#include "base/file_bytes.h"
#include "base/system_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/database_passwords.h"
#include "db/ado_engine.h"
#include "db/connection.h"
#include "db/jet_signature.h"
#include "db/recordset.h"
#include "db/sqlite_engine.h"
#include "tools/sample/embedded_tables.h"

namespace selftest {
namespace {

using db::FieldValue;

constexpr int kTimeoutSeconds = 30;
// Its value is 32, the number HeldFileRefused names in its failure text.
constexpr unsigned long kSharingViolation = ERROR_SHARING_VIOLATION;

// Spanish text with the accented letters and signs of the system's code page.
const char* const kSpanishText = "Compañía Ñandú y Pingüino — ¿Año? ¡Sí! ÁÉÍÓÚ áéíóú Üü «°»";
// FindWithApostrophe searches for this one in capitals, to show that letter case is ignored, and
// for the next one as it stands, to show that the apostrophe in it does not end the search text
// early.
const char* const kPlainIdentifier = "EMS-ALFA-20120305-140709-";
const char* const kApostropheIdentifier = "EMS-O'Brien-20120305-140709-";
const char* const kNewIdentifier = "EMS-NUEVA-20120305-140709-";
// Descending by the counter, so the invoice added last comes first.
const char* const kInvoiceQuery = "SELECT IdFact, Serie, NoFact FROM Facturas ORDER BY IdFact DESC";
// The length declared for Empresas.UltimaDeclara, TEXT(25) in JetSchema; change both together.
constexpr long kLatestInvoiceSize = 25;

// Kept in the order ListTables sorts by, upper-case names ascending. A table added to the schemas
// goes here in its sorted place, and AddRowsAndReadThemBack then expects it to hold exactly the
// rows SampleRows gives it.
const std::vector<std::string> kTables = {"DatosGenerales", "Empresa", "Empresas", "Facturas", "Usuarios"};

// The tables of the company-selection database and of a company file, in one database (the two
// DatosGenerales tables as one), in Jet SQL.
std::vector<std::string> JetSchema() {
  // The counter columns number rows from 1 in the order they are added, which LatestInvoice relies
  // on. The column names must match those in SampleRows, since each value is written and read back
  // by name.
  return {
      "CREATE TABLE DatosGenerales ([Version] SHORT, NombreSistema TEXT(50), GUID_EMS TEXT(40))",
      "CREATE TABLE Usuarios (IdUsuario COUNTER CONSTRAINT PK_Usuarios PRIMARY KEY, Usuario TEXT(30), IsLog YESNO)",
      "CREATE TABLE Empresas (IdEmp COUNTER CONSTRAINT PK_Empresas PRIMARY KEY, NomEmpresa TEXT(100), RFC TEXT(13), "
      "ArchEmp TEXT(60), FechaAlta DATETIME, Ubicacion TEXT(255), GUID_EMS TEXT(40), EmpSelect TEXT(1), "
      "PeriodoAct LONG, EnUso YESNO, CantDeclara LONG, UltimaDeclara TEXT(25), Estado TEXT(20), ManejoEsp TEXT(20))",
      "CREATE TABLE Empresa (NombreEmp TEXT(100), RFC TEXT(13), EjercicioAct SHORT)",
      "CREATE TABLE Facturas (IdFact COUNTER CONSTRAINT PK_Facturas PRIMARY KEY, Serie TEXT(10), NoFact LONG)",
  };
}

// The same tables in the embedded engine's types, as the sample databases have them (their
// Facturas also has a Total, which no step reads).
std::string EmbeddedSchema() {
  // All the tables go in one text, so each statement needs its closing semicolon; the first one
  // carries it here.
  return std::string("CREATE TABLE DatosGenerales (Version INTEGER, NombreSistema TEXT(50), GUID_EMS TEXT(40));") +
         sample::kUsuariosTable + sample::kEmpresasTable + sample::kEmpresaTable + sample::kFacturasTable;
}

using Row = std::vector<std::pair<std::string, FieldValue>>;

// The rows the self-test adds, as the programs and the main program would write them.
std::vector<std::pair<std::string, Row>> SampleRows(double now) {
  // The time is captured by value, so both companies carry the same FechaAlta. The name, the
  // identifier and the year are what tell them apart.
  auto company = [now](const char* name, const char* identifier, long year) {
    return Row{{"NomEmpresa", FieldValue::Text(name)},
               {"RFC", FieldValue::Text("")},
               {"ArchEmp", FieldValue::Text("TsleAlfa")},
               {"FechaAlta", FieldValue::Date(now)},
               {"Ubicacion", FieldValue::Text("C:\\Tessaline\\Empresas\\TsleAlfa.md_")},
               {"GUID_EMS", FieldValue::Text(identifier)},
               {"EmpSelect", FieldValue::Text("")},
               {"PeriodoAct", FieldValue::Integer(year)},
               {"EnUso", FieldValue::Boolean(false)},
               {"CantDeclara", FieldValue::Integer(0)},
               {"UltimaDeclara", FieldValue::Text("Factura No. A-007")},
               {"Estado", FieldValue::Text("")},
               {"ManejoEsp", FieldValue::Text("")}};
  };
  auto user = [](const char* name, bool loggedIn) {
    return Row{{"Usuario", FieldValue::Text(name)}, {"IsLog", FieldValue::Boolean(loggedIn)}};
  };
  // The series comes as a FieldValue and not as text, so that an invoice can have a Null one.
  auto invoice = [](FieldValue series, long number) {
    return Row{{"Serie", series}, {"NoFact", FieldValue::Integer(number)}};
  };
  // Order and number of rows matter to later steps: "ana" must be the first user, the invoice with
  // the Null series the third, and the company with the Spanish name the second. Unlock expects
  // three users and ClearCatalogue two companies.
  return {
      {"DatosGenerales",
       {{"Version", FieldValue::Integer(1)}, {"NombreSistema", FieldValue::Text("Tessaline")}, {"GUID_EMS", FieldValue::Null()}}},
      {"Usuarios", user("ana", true)},
      {"Usuarios", user("luis", false)},
      {"Usuarios", user("eva", true)},
      {"Empresa",
       {{"NombreEmp", FieldValue::Text(kSpanishText)}, {"RFC", FieldValue::Text("XAXX010101000")},
        {"EjercicioAct", FieldValue::Integer(2026)}}},
      {"Facturas", invoice(FieldValue::Text("A"), 6)},
      {"Facturas", invoice(FieldValue::Text("A"), 7)},
      {"Facturas", invoice(FieldValue::Null(), 1234)},
      {"Empresas", company("Alfa", kPlainIdentifier, 2025)},
      {"Empresas", company(kSpanishText, kApostropheIdentifier, 2026)},
  };
}

// A check that did not hold, in Spanish.
struct Mismatch {
  // Not derived from AppError or std::exception, so a handler for those lets it through to its own
  // handler in Steps::Run.
  std::string detail;
};

// The caller builds the detail before the call, also when the check holds, so the values put in it
// must be readable in both cases.
void Expect(bool holds, const std::string& detail) {
  if (!holds) throw Mismatch{detail};
}

// Text is shown in quotes so that an empty text can be told from Null in a failure line.
std::string Shown(const FieldValue& value) {
  switch (value.kind()) {
    case FieldValue::Kind::Null: return "Null";
    case FieldValue::Kind::Text: return "\"" + value.AsText() + "\"";
    case FieldValue::Kind::Boolean: return value.AsBoolean() ? "Verdadero" : "Falso";
    default: return value.AsText();
  }
}

// Equal as stored values: numbers by value, dates to the second (Jet keeps no fractions of it).
bool SameValue(const FieldValue& a, const FieldValue& b) {
  // Null equals only Null, so an empty text that comes back as Null is a mismatch. The kinds are
  // then tried from date to text to Boolean, and one side of a kind is enough to choose the
  // comparison.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  // Dates count in days, so 1.5 / 86400 is a second and a half. A time written as 12:00:00.9
  // matches when read as 12:00:00 or 12:00:01, but not as 12:00:03.
  if (a.kind() == FieldValue::Kind::Date || b.kind() == FieldValue::Kind::Date)
    return std::fabs(a.AsReal() - b.AsReal()) < 1.5 / 86400;
  if (a.kind() == FieldValue::Kind::Text || b.kind() == FieldValue::Kind::Text) return a.AsText() == b.AsText();
  // A flag that an engine hands back as a number is compared by its truth and not by the number
  // that stands for it.
  if (a.kind() == FieldValue::Kind::Boolean || b.kind() == FieldValue::Kind::Boolean) return a.AsBoolean() == b.AsBoolean();
  return a.AsReal() == b.AsReal();
}

void ExpectValue(const FieldValue& actual, const FieldValue& expected, const std::string& what) {
  Expect(SameValue(actual, expected), what + ": se esperaba " + Shown(expected) + ", se leyó " + Shown(actual));
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

void OpenTable(db::Recordset& table, const std::string& name, db::Connection& connection) {
  // As every table of the programs: keyset cursor, pessimistic locking.
  table.Open(name, connection, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
}

// Opens a file without sharing, as a program using it exclusively does; `error` tells why not.
UniqueHandle HoldExclusively(const std::string& path, unsigned long& error) {
  // Share mode 0 works both ways: the call fails while another handle to the file is open, and
  // later opens fail for as long as this handle lives. The caller must therefore keep the result
  // in a variable.
  UniqueHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  // Read straight after the call, before another system call can replace the code.
  error = file.valid() ? 0 : GetLastError();
  return file;
}

// Jet's lock file beside a database: the same name with the extension .ldb.
std::string LockFileOf(const std::string& path) {
  // A dot before the last backslash belongs to a folder. "C:\a.b\datos" has no extension and gives
  // "C:\a.b\datos.ldb", while "C:\a.b\datos.md_" gives the same name by losing its ".md_".
  const size_t slash = path.find_last_of('\\');
  const size_t dot = path.find_last_of('.');
  return (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot)) + ".ldb";
}

// A folder of that name counts as existing too.
bool Exists(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs steps and keeps the score. A failed step does not stop the test by itself; the caller
// decides from the result of Run what can still follow.
class Steps {
 public:
  explicit Steps(std::function<void(const std::string&)> print) : print_(std::move(print)) {}

  // Runs one step and prints its line; true when it passed.
  bool Run(const std::string& name, const std::function<void()>& body) {
    std::string failure;
    try {
      body();
      print_("correcto: " + name);
      ++passed_;
      return true;
    } catch (const AppError& error) {
      failure = error.Format();
    } catch (const Mismatch& mismatch) {
      failure = mismatch.detail;
    } catch (const std::exception& error) {
      // Exceptions from the standard library, such as running out of memory, also count as a
      // failed step. Anything of another type leaves Run.
      failure = UnexpectedError(error).Format();
    }
    print_("falló: " + name + ". " + failure);
    ++failed_;
    return false;
  }

  int passed() const { return passed_; }
  int failed() const { return failed_; }

 private:
  std::function<void(const std::string&)> print_;
  int passed_ = 0, failed_ = 0;
};

// Holds one scratch database from creation to deletion. The steps up to ClearCatalogue share
// connection_; the later ones open their own, because they test opening and closing itself.
class SelfTest {
 public:
  // Members are initialised in the order they are declared, so path_ is ready when connectionText_
  // is built. The parameter has been moved from by then, which is why path_ is used and not path.
  SelfTest(Engine engine, std::string path, Steps& steps)
      : engine_(engine), path_(std::move(path)), steps_(steps),
        connectionText_(JetConnectionText(path_, CatalogueDatabasePassword())) {}

  // The order is part of the test. Unlock counts three users before UpdateOfDeletedRow removes
  // one, and the searches and the size check need the companies that ClearCatalogue deletes.
  // Deletion comes last because the closing steps still need the file.
  void Run() {
    if (!steps_.Run("crear la base de prueba con las tablas de la Selección de Empresas y de un archivo de empresa",
                    [&] { Create(); })) {
      // A file that was made but is not what it should be goes too.
      if (created_) steps_.Run("borrar la base de prueba", [&] { Delete(); });
      return;
    }
    if (steps_.Run("abrir con la clave", [&] { Open(); })) {
      steps_.Run("listar las tablas", [&] { ListTables(); });
      // The steps inside compare against the sample rows, so without them each would fail for the
      // same reason and hide the first cause.
      if (steps_.Run("añadir filas (AddNew, Update) y leerlas de nuevo", [&] { AddRowsAndReadThemBack(); })) {
        steps_.Run("texto en español con acentos, guardado y leído de nuevo tras cerrar", [&] { SpanishTextRoundTrip(); });
        steps_.Run("leer la versión (DatosGenerales.Version = 1)", [&] { ReadVersion(); });
        steps_.Run("escribir el identificador de la empresa (GUID_EMS)", [&] { WriteIdentifier(); });
        steps_.Run("leer la factura más reciente (" + std::string(kInvoiceQuery) + ")", [&] { LatestInvoice(); });
        steps_.Run("buscar un identificador con apóstrofo (Find)", [&] { FindWithApostrophe(); });
        steps_.Run("tamaño definido de un campo de texto (UltimaDeclara)", [&] { DefinedSize(); });
        steps_.Run("Execute con el número de filas afectadas (UPDATE Usuarios SET IsLog = False)", [&] { Unlock(); });
        steps_.Run("actualizar una fila ya borrada da error", [&] { UpdateOfDeletedRow(); });
        steps_.Run("vaciar el catálogo (DELETE * FROM Empresas)", [&] { ClearCatalogue(); });
      }
    }
    // The next steps need the file free, and an exclusive open would fail while this connection
    // held it. It also runs when the opening failed, so an error from closing is dropped here.
    CloseQuietly(connection_);
    steps_.Run("cerrar la conexión con tablas abiertas libera el archivo", [&] { CloseReleasesTheFile(); });
    steps_.Run("clave equivocada rechazada", [&] { WrongPasswordRefused(); });
    steps_.Run("archivo retenido por otra apertura rechazado", [&] { HeldFileRefused(); });
    steps_.Run("borrar la base de prueba", [&] { Delete(); });
  }

 private:
  static void CloseQuietly(db::Connection& connection) {
    try {
      connection.Close();
    } catch (const AppError&) {
    }
  }

  void Create() {
    if (engine_ == Engine::Jet)
      db::CreateJetDatabase(path_, CatalogueDatabasePassword(), JetSchema());
    else
      db::CreateEmbeddedDatabase(path_, CatalogueDatabasePassword(), EmbeddedSchema());
    // Set before the signature check, so that a file of the wrong kind is still deleted by Run.
    // When the creation itself throws, this stays false and Run deletes nothing.
    created_ = true;
    unsigned long error = 0;
    const db::DatabaseFileKind kind = db::ClassifyDatabaseFile(path_, error);
    Expect(kind == (engine_ == Engine::Jet ? db::DatabaseFileKind::Jet : db::DatabaseFileKind::Other),
           "el archivo creado no tiene la firma de su motor");
  }

  // Also used by SpanishTextRoundTrip to reopen the shared connection.
  void Open() {
    connection_.Open(connectionText_, kTimeoutSeconds);
    Expect(connection_.State() == db::kStateOpen, "la conexión no quedó abierta");
  }

  void ListTables() {
    std::vector<std::string> names = connection_.TableNames();
    // Sorted first, so the order in which an engine lists its tables does not matter. The sort
    // ignores letter case but the comparison after it does not: a table listed as "empresa" would
    // fail.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return ToUpper(a) < ToUpper(b); });
    Expect(names == kTables, "se esperaban las tablas " + Joined(kTables) + "; se listaron " + Joined(names));
  }

  void AddRowsAndReadThemBack() {
    // Built once and used for both writing and checking, so the dates compared come from the same
    // reading of the clock.
    const auto rows = SampleRows(Now());
    for (const auto& [table, row] : rows) {
      db::Recordset recordset;
      OpenTable(recordset, table, connection_);
      recordset.AddNew();
      for (const auto& [field, value] : row) recordset.SetField(field, value);
      recordset.Update();
      recordset.Close();
    }
    // Walks each table beside its own sample rows, in the order they were added. Too few rows show
    // as an early end of file, too many as rows left after the last expected one. Counter columns
    // are not compared, since the samples do not give them.
    for (const std::string& table : kTables) {
      db::Recordset recordset;
      OpenTable(recordset, table, connection_);
      for (const auto& [name, row] : rows) {
        if (name != table) continue;
        Expect(!recordset.IsEOF(), table + ": faltan filas");
        for (const auto& [field, value] : row) ExpectValue(recordset.Field(field), value, table + "." + field);
        recordset.MoveNext();
      }
      Expect(recordset.IsEOF(), table + ": sobran filas");
    }
  }

  void SpanishTextRoundTrip() {
    // Through the file: closed, opened again, read.
    connection_.Close();
    // Leaves connection_ open again for the steps that follow.
    Open();
    db::Recordset company;
    OpenTable(company, "Empresa", connection_);
    ExpectValue(company.Field("NombreEmp"), FieldValue::Text(kSpanishText), "Empresa.NombreEmp");
    company.Close();
    db::Recordset catalogue;
    OpenTable(catalogue, "Empresas", connection_);
    // The first company is "Alfa"; the Spanish name is in the second row.
    catalogue.MoveNext();
    ExpectValue(catalogue.Field("NomEmpresa"), FieldValue::Text(kSpanishText), "Empresas.NomEmpresa");
  }

  void ReadVersion() {
    db::Recordset general;
    OpenTable(general, "DatosGenerales", connection_);
    Expect(!general.IsEOF(), "DatosGenerales no tiene filas");
    ExpectValue(general.Field("Version"), FieldValue::Integer(1), "DatosGenerales.Version");
  }

  void WriteIdentifier() {
    db::Recordset general;
    OpenTable(general, "DatosGenerales", connection_);
    // Shows that the value read at the end was written by this step and was not there before.
    ExpectValue(general.Field("GUID_EMS"), FieldValue::Null(), "DatosGenerales.GUID_EMS antes de escribirlo");
    // Without AddNew the change applies to the current row, the first one after opening. The table
    // is then closed and opened again so that the value comes from the database and not from the
    // edited row.
    general.SetField("GUID_EMS", FieldValue::Text(kNewIdentifier));
    general.Update();
    general.Close();
    OpenTable(general, "DatosGenerales", connection_);
    ExpectValue(general.Field("GUID_EMS"), FieldValue::Text(kNewIdentifier), "DatosGenerales.GUID_EMS");
  }

  void LatestInvoice() {
    db::Recordset invoices;
    invoices.Open(kInvoiceQuery, connection_, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Text);
    Expect(!invoices.IsEOF(), "la consulta no dio filas");
    // Three invoices were added, numbered 1 to 3, so the first row in descending order is number
    // 3, the one with the Null series and NoFact 1234.
    ExpectValue(invoices.Field("IdFact"), FieldValue::Integer(3), "IdFact de la primera fila");
    ExpectValue(invoices.Field("Serie"), FieldValue::Null(), "Serie de la primera fila");
    ExpectValue(invoices.Field("NoFact"), FieldValue::Integer(1234), "NoFact de la primera fila");
  }

  void FindWithApostrophe() {
    db::Recordset catalogue;
    OpenTable(catalogue, "Empresas", connection_);
    struct Search {
      std::string value;
      std::optional<std::string> name;  // the company it must stop on; none: end of file
    } searches[] = {
        {kApostropheIdentifier, kSpanishText},
        {ToUpper(kPlainIdentifier), "Alfa"},  // text compared ignoring letter case
        {"EMS-NO-EXISTE-' OR ''='", std::nullopt},
    };
    // Each search starts again from the first row. The first one stops on the second company, and
    // a search going on from there would miss "Alfa" in the row above. The last value holds quotes
    // and an OR, and must be taken as plain text that matches no row.
    for (const Search& search : searches) {
      catalogue.MoveFirst();
      catalogue.Find("GUID_EMS", search.value);
      // At the end of file there is no current row to read a name from.
      if (!search.name) {
        Expect(catalogue.IsEOF(), "la búsqueda de " + search.value + " debía terminar al final");
        continue;
      }
      Expect(!catalogue.IsEOF(), "no se encontró " + search.value);
      ExpectValue(catalogue.Field("NomEmpresa"), FieldValue::Text(*search.name), "Empresas.NomEmpresa de " + search.value);
    }
  }

  void DefinedSize() {
    db::Recordset catalogue;
    OpenTable(catalogue, "Empresas", connection_);
    const long size = catalogue.DefinedSize("UltimaDeclara");
    Expect(size == kLatestInvoiceSize,
           "se esperaba " + std::to_string(kLatestInvoiceSize) + ", se leyó " + std::to_string(size));
    // One character more than the field holds is refused, not cut.
    bool refused = false;
    // The refusal may come when the field is set or when the row is saved, so both are inside. The
    // text has 26 characters for a field of 25. The refused row must not stay in the table, since
    // ClearCatalogue later counts two companies.
    try {
      catalogue.AddNew();
      catalogue.SetField("UltimaDeclara", FieldValue::Text(std::string(kLatestInvoiceSize + 1, 'x')));
      catalogue.Update();
    } catch (const AppError&) {
      refused = true;
    }
    catalogue.Close();
    Expect(refused, "un texto más largo que el campo fue aceptado");
  }

  void Unlock() {
    // The expected count is three although "luis" already has False: rows matched are counted, not
    // values changed.
    const long affected = connection_.Execute("UPDATE Usuarios SET IsLog = False");
    Expect(affected == 3, "se esperaban 3 filas afectadas, se informaron " + std::to_string(affected));
    db::Recordset users;
    OpenTable(users, "Usuarios", connection_);
    for (; !users.IsEOF(); users.MoveNext()) ExpectValue(users.Field("IsLog"), FieldValue::Boolean(false), "Usuarios.IsLog");
  }

  void UpdateOfDeletedRow() {
    db::Recordset users;
    OpenTable(users, "Usuarios", connection_);
    // The recordset must stand on "ana" before the row is deleted through the connection, or the
    // update below would reach a row that still exists.
    ExpectValue(users.Field("Usuario"), FieldValue::Text("ana"), "Usuarios.Usuario");
    const long deleted = connection_.Execute("DELETE * FROM Usuarios WHERE Usuario = 'ana'");
    Expect(deleted == 1, "se esperaba 1 fila borrada, se informaron " + std::to_string(deleted));
    bool refused = false;
    try {
      users.SetField("IsLog", FieldValue::Boolean(true));
      users.Update();
    } catch (const AppError&) {
      refused = true;
    }
    users.Close();
    Expect(refused, "la actualización de la fila borrada no dio error");
  }

  void ClearCatalogue() {
    // The "DELETE *" form is Jet's; the same text goes to both engines, so the embedded one must
    // accept it through this layer too.
    const long affected = connection_.Execute("DELETE * FROM Empresas");
    Expect(affected == 2, "se esperaban 2 filas borradas, se informaron " + std::to_string(affected));
    db::Recordset catalogue;
    OpenTable(catalogue, "Empresas", connection_);
    Expect(catalogue.IsEOF(), "Empresas conserva filas");
  }

  void CloseReleasesTheFile() {
    db::Connection connection;
    connection.Open(connectionText_, kTimeoutSeconds);
    db::Recordset table, query;
    OpenTable(table, "Empresa", connection);
    query.Open(kInvoiceQuery, connection, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Text);
    // The table and the query are left open on purpose: closing the connection has to close them
    // as well.
    connection.Close();
    Expect(table.State() == db::kStateClosed && query.State() == db::kStateClosed,
           "las tablas siguieron abiertas tras cerrar su conexión");
    unsigned long error = 0;
    // An exclusive open succeeds only when no handle to the file is left, so it shows that the
    // closing really released it.
    const UniqueHandle hold = HoldExclusively(path_, error);
    Expect(hold.valid(), "el archivo siguió en uso: " + SystemError(error).Format());
  }

  void WrongPasswordRefused() {
    const std::string before = ReadFileBytes(path_);
    db::Connection connection;
    bool refused = false;
    try {
      // The company password serves as the wrong one, so this step needs the two password settings
      // to differ.
      connection.Open(JetConnectionText(path_, CompanyFilePassword()), kTimeoutSeconds);
    } catch (const AppError&) {
      refused = true;
    }
    Expect(refused, "se abrió con otra clave");
    Expect(ReadFileBytes(path_) == before, "el archivo cambió");
  }

  void HeldFileRefused() {
    // Read before the file is held, because the exclusive handle would block this reading too. The
    // inner block ends the hold before the second reading for the same reason.
    const std::string before = ReadFileBytes(path_);
    {
      unsigned long holdError = 0;
      const UniqueHandle hold = HoldExclusively(path_, holdError);
      Expect(hold.valid(), "no se pudo retener el archivo: " + SystemError(holdError).Format());
      db::Connection connection;
      try {
        connection.Open(connectionText_, kTimeoutSeconds);
        // A Mismatch is not an AppError, so the handler below does not take it and it reaches
        // Steps::Run as the failure.
        throw Mismatch{"se abrió un archivo retenido por otra apertura"};
      } catch (const AppError& error) {
        Expect(error.number == static_cast<long>(kSharingViolation),
               "se esperaba el motivo del sistema (Error # 32), se informó " + error.Format());
      }
    }
    Expect(ReadFileBytes(path_) == before, "el archivo cambió");
  }

  // Looks for the lock file before deleting anything, since one left behind means a connection was
  // not fully closed. It is removed all the same, and reported only after the database is gone. If
  // the database cannot be deleted, that error is reported instead.
  void Delete() {
    const std::string lockFile = LockFileOf(path_);
    const bool lockFileLeft = engine_ == Engine::Jet && Exists(lockFile);
    if (lockFileLeft) DeleteFileW(Widen(lockFile).c_str());
    if (!DeleteFileW(Widen(path_).c_str())) throw SystemError(GetLastError());
    Expect(!lockFileLeft, "quedó el archivo de bloqueo " + lockFile);
  }

  Engine engine_;
  std::string path_;
  Steps& steps_;
  // Must stay declared after path_, from which it is built.
  std::string connectionText_;
  db::Connection connection_;
  bool created_ = false;
};

}  // namespace

// Each occurrence becomes four asterisks whatever its length, so with a password "abc" the text
// "x=abc;" becomes "x=****;". An empty password is skipped, because an empty text is found at
// every position and the loop would not end.
std::string WithoutPasswords(std::string line) {
  for (const std::string* password : {&CatalogueDatabasePassword(), &CompanyFilePassword()})
    for (size_t at = line.find(*password); !password->empty() && at != std::string::npos; at = line.find(*password, at))
      line.replace(at, password->size(), "****");
  return line;
}

// The answer decides the schema, the way the file is created and the signature expected of it, so
// one run must keep to one value.
Engine EngineOfThisProcess() { return db::JetProviderRegistered() ? Engine::Jet : Engine::Embedded; }

std::string ScratchDatabasePath(const std::string& folder) {
  // The folder must end in a separator, since the name is appended as it is. The process number
  // keeps runs at the same time apart, and the counter moves on while a name is taken: a tick
  // count of 1234567 tries 34567, then 34568. A name whose lock file exists is passed over too, as
  // Delete would take that file for one left by this test.
  for (unsigned long n = GetTickCount();; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "dbcheck_prueba_%lu_%lu.md_", GetCurrentProcessId(), n % 100000);
    const std::string path = folder + name;
    if (!Exists(path) && !Exists(LockFileOf(path))) return path;
  }
}

bool RunSelfTest(Engine engine, const std::string& path, const std::function<void(const std::string&)>& print) {
  auto printSafely = [&](const std::string& line) { print(WithoutPasswords(line)); };
  printSafely(engine == Engine::Jet ? "Motor: ADO con Microsoft.Jet.OLEDB.4.0" : "Motor: integrado (SQLite3 Multiple Ciphers)");
  printSafely("Base de prueba: " + path);
  Steps steps(printSafely);
  SelfTest(engine, path, steps).Run();
  // Steps that were skipped are not in the total. A full run has 17 steps; if the opening fails,
  // only 6 are run and counted.
  printSafely("Resultado: " + std::to_string(steps.passed()) + " de " + std::to_string(steps.passed() + steps.failed()) +
              " pasos correctos");
  return steps.failed() == 0;
}

}  // namespace selftest
