// dbcheck's self-test run in-process: on the embedded engine as CI runs it, and on its Jet path
// with the scripted ADO double standing in for ADOX and ADO.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "common/database_passwords.h"
#include "tests/db/ado_double.h"
#include "tests/support/test_files.h"
#include "tools/dbcheck_selftest.h"

namespace {

using ado_double::AdoDouble;
using ado_double::Database;
using ado_double::Table;
using db::FieldValue;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The same text ends up in a step's printed name and is the key under which the double finds its
// computed query, so both follow a change made here.
const char* const kInvoiceQuery = "SELECT IdFact, Serie, NoFact FROM Facturas ORDER BY IdFact DESC";

// The steps the self-test must take, whatever the engine.
const std::vector<std::string> kSteps = {
    "crear la base de prueba con las tablas de la Selección de Empresas y de un archivo de empresa",
    "abrir con la clave",
    "listar las tablas",
    "añadir filas (AddNew, Update) y leerlas de nuevo",
    "texto en español con acentos, guardado y leído de nuevo tras cerrar",
    "leer la versión (DatosGenerales.Version = 1)",
    "escribir el identificador de la empresa (GUID_EMS)",
    std::string("leer la factura más reciente (") + kInvoiceQuery + ")",
    "buscar un identificador con apóstrofo (Find)",
    "tamaño definido de un campo de texto (UltimaDeclara)",
    "Execute con el número de filas afectadas (UPDATE Usuarios SET IsLog = False)",
    "actualizar una fila ya borrada da error",
    "vaciar el catálogo (DELETE * FROM Empresas)",
    "cerrar la conexión con tablas abiertas libera el archivo",
    "clave equivocada rechazada",
    "archivo retenido por otra apertura rechazado",
    "borrar la base de prueba",
};

// Gives the step lines of a full pass, in order; a test that expects one failure overwrites that
// entry and keeps the rest.
std::vector<std::string> PassedSteps() {
  std::vector<std::string> lines;
  for (const std::string& step : kSteps) lines.push_back("correcto: " + step);
  return lines;
}

// What Jet does with the statements the self-test runs, for the double.
Database JetStatements() {
  // Handlers are looked up by the statement's text, so each key has to match what the self-test
  // sends, down to spaces and quotes.
  Database script;
  script.statements["UPDATE Usuarios SET IsLog = False"] = [](Database& d) {
    return d.table("Usuarios").SetAll("IsLog", FieldValue::Boolean(false));
  };
  script.statements["DELETE * FROM Usuarios WHERE Usuario = 'ana'"] = [](Database& d) {
    return d.table("Usuarios").DeleteWhere("Usuario", FieldValue::Text("ana"));
  };
  script.statements["DELETE * FROM Empresas"] = [](Database& d) { return d.table("Empresas").DeleteAll(); };
  script.computedQueries[kInvoiceQuery] = [](Database& d) {
    // Rows are gathered into a separate result, so the sort below leaves the order of the stored
    // Facturas alone.
    Table facturas = d.table("Facturas");
    Table result{facturas.columns, {}};
    // An empty row has no first value, and the sort's a[0] would read past its end.
    for (const auto& row : facturas.rows)
      if (!row.empty()) result.rows.push_back(row);
    // IdFact is the first column of Facturas, hence index 0; ids 1, 2, 3 come out as 3, 2, 1,
    // which is the query's ORDER BY IdFact DESC.
    std::sort(result.rows.begin(), result.rows.end(),
              [](const auto& a, const auto& b) { return a[0].AsInteger() > b[0].AsInteger(); });
    return result;
  };
  return script;
}

class SelfTest : public ::testing::Test {
 protected:
  bool Run(selftest::Engine engine) {
    // Without this, the lines of an earlier Run would shift the positions the tests check.
    lines_.clear();
    return selftest::RunSelfTest(engine, path_, [&](const std::string& line) { lines_.push_back(line); });
  }
  // The step lines, without the engine, the database and the result.
  std::vector<std::string> StepLines() const {
    // Two heading lines come first and the result last: a full run of 20 lines leaves 17. Below
    // three lines the two iterators would cross, so the list is empty instead.
    return lines_.size() < 3 ? std::vector<std::string>{} : std::vector<std::string>(lines_.begin() + 2, lines_.end() - 1);
  }
  // Looks through every line printed, headings and result included, for either password.
  void ExpectNoPassword() const {
    for (const std::string& line : lines_) {
      EXPECT_EQ(line.find(CatalogueDatabasePassword()), std::string::npos) << line;
      EXPECT_EQ(line.find(CompanyFilePassword()), std::string::npos) << line;
    }
  }

  TempFolder folder_;
  // Initialised from folder_, so it must stay declared after it. The name is chosen once, while
  // the folder is still empty, and every Run of the test uses it.
  const std::string path_ = selftest::ScratchDatabasePath(folder_.path());
  std::vector<std::string> lines_;
};

TEST_F(SelfTest, EveryStepPassesOnTheEmbeddedEngineAndTheScratchDatabaseGoes) {
  EXPECT_TRUE(Run(selftest::Engine::Embedded));
  // Stops the test here if the output is too short, before lines_[0] and lines_[1] are read.
  ASSERT_GE(lines_.size(), 3u);
  EXPECT_EQ(lines_[0], "Motor: integrado (SQLite3 Multiple Ciphers)");
  EXPECT_EQ(lines_[1], "Base de prueba: " + path_);
  EXPECT_EQ(StepLines(), PassedSteps());
  EXPECT_EQ(lines_.back(), "Resultado: 17 de 17 pasos correctos");
  // Checks the whole folder, so a side file left next to the database would fail the test too.
  EXPECT_THAT(FilesBelow(folder_.path()), IsEmpty());
  ExpectNoPassword();
}

TEST_F(SelfTest, OnJetItMakesThePasswordProtectedFileThroughAdoxWithJetSql) {
  AdoDouble ado;
  // Has to come before Run, since the self-test creates the database at path_ itself.
  ado.ScriptNewDatabase(path_, JetStatements());
  EXPECT_TRUE(Run(selftest::Engine::Jet));
  EXPECT_EQ(lines_[0], "Motor: ADO con Microsoft.Jet.OLEDB.4.0");
  EXPECT_EQ(StepLines(), PassedSteps());
  ExpectNoPassword();

  // Engine type 5 is Jet 4.0; the password is the catalogue's; RecordsAffected is left out
  // (VT_ERROR, DISP_E_PARAMNOTFOUND) and Options is adCmdText | adExecuteNoRecords.
  auto execute = [](const std::string& statement) {
    // 129 is adCmdText (1) plus adExecuteNoRecords (128).
    return "call Connection#1.Execute(\"" + statement + "\" BSTR, missing ERROR, 129 I4)";
  };
  std::vector<std::string> creation = ado.Texts();
  // Nine calls make up the creation: three on the catalogue, five CREATE TABLE and the Close. The
  // min keeps a shorter log from being padded with empty texts.
  creation.resize(std::min<size_t>(creation.size(), 9));
  EXPECT_THAT(creation,
              ElementsAre("create Catalog#1 \"ADOX.Catalog\"",
                          "call Catalog#1.Create(\"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path_ +
                              ";Jet OLEDB:Database Password=" + CatalogueDatabasePassword() +
                              ";Jet OLEDB:Engine Type=5\" BSTR)",
                          "get Catalog#1.ActiveConnection",
                          execute("CREATE TABLE DatosGenerales ([Version] SHORT, NombreSistema TEXT(50), GUID_EMS TEXT(40))"),
                          execute("CREATE TABLE Usuarios (IdUsuario COUNTER CONSTRAINT PK_Usuarios PRIMARY KEY, "
                                  "Usuario TEXT(30), IsLog YESNO)"),
                          StartsWith("call Connection#1.Execute(\"CREATE TABLE Empresas (IdEmp COUNTER CONSTRAINT"),
                          execute("CREATE TABLE Empresa (NombreEmp TEXT(100), RFC TEXT(13), EjercicioAct SHORT)"),
                          execute("CREATE TABLE Facturas (IdFact COUNTER CONSTRAINT PK_Facturas PRIMARY KEY, "
                                  "Serie TEXT(10), NoFact LONG)"),
                          "call Connection#1.Close()"));
  // The tables came out as the programs expect them: Empresas.UltimaDeclara holds 25 characters.
  const Table& companies = ado.database(path_).table("Empresas");
  EXPECT_EQ(companies.columns[companies.ColumnIndex("UltimaDeclara")].definedSize, 25);
  // The apostrophe of O'Brien is doubled inside the quoted criterion; a single one would end the
  // literal early.
  EXPECT_THAT(ado.NamedTexts({"Find"}),
              Contains("call Recordset[Empresas].Find(\"GUID_EMS = 'EMS-O''Brien-20120305-140709-'\" BSTR, 0 I4, 1 I4)"));
  // Every ADO object handed out must have been released by the end of the run.
  EXPECT_EQ(ado.LiveObjects(), 0);
  EXPECT_THAT(FilesBelow(folder_.path()), IsEmpty());
}

TEST_F(SelfTest, AFailedStepIsPrintedWithItsErrorAndTheScratchDatabaseStillGoes) {
  AdoDouble ado;
  ado.ScriptNewDatabase(path_, JetStatements());
  // Only Find fails, so the other 16 steps must still run and pass.
  ado.Fail("Recordset.Find", {E_FAIL, "Find falló"});
  EXPECT_FALSE(Run(selftest::Engine::Jet));
  std::vector<std::string> expected = PassedSteps();
  // Index 8 is the ninth step, the Find; -2147467259 is E_FAIL (0x80004005) as a signed number.
  expected[8] = "falló: buscar un identificador con apóstrofo (Find). Error # -2147467259; Find falló";
  EXPECT_EQ(StepLines(), expected);
  EXPECT_EQ(lines_.back(), "Resultado: 16 de 17 pasos correctos");
  EXPECT_THAT(FilesBelow(folder_.path()), IsEmpty());
}

TEST_F(SelfTest, AScratchNameThatIsTakenIsNeverTouched) {
  WriteWholeFile(path_, "ajeno");
  EXPECT_FALSE(Run(selftest::Engine::Embedded));
  // When the database cannot be created no later step is tried, unlike the failed Find above, so a
  // single step line is left.
  ASSERT_EQ(StepLines().size(), 1u);
  EXPECT_THAT(StepLines()[0], StartsWith("falló: crear la base de prueba"));
  EXPECT_EQ(ReadWholeFile(path_), "ajeno");
  // Asked again now that the name is taken, the function must give another one.
  EXPECT_NE(selftest::ScratchDatabasePath(folder_.path()), path_);
}

TEST(SelfTestOutput, APasswordInAnErrorTextNeverGoesOut) {
  // The password appears twice in the text, so masking only its first occurrence would fail.
  for (const std::string* password : {&CatalogueDatabasePassword(), &CompanyFilePassword()})
    EXPECT_EQ(selftest::WithoutPasswords("Clave '" + *password + "' y '" + *password + "'."), "Clave '****' y '****'.");
  // Text holding no password comes back unchanged, apostrophe and accents included.
  EXPECT_EQ(selftest::WithoutPasswords("Compañía O'Brien"), "Compañía O'Brien");
}

}  // namespace
