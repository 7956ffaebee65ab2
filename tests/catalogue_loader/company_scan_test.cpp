// ScanCompanyFolder and ReadCompanyFile: which files become rows, and what each row holds.
#include <windows.h>

#include <set>

#include "base/ole_date.h"
#include "base/text.h"
#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_file_reader.h"
#include "catalogue_loader/company_scan.h"
#include "common/database_passwords.h"
#include "common/directory_search.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/scripted_message_boxes.h"

namespace {

using Texts = std::vector<std::string>;

// The last line of the question shown when a file cannot be opened or read. Tests script the
// reply: IDYES skips the file and goes on to a Completed scan, IDNO ends the scan as Abandoned
// with the rows read so far.
const char* const kOpenQuestion = "¿ Deseas ignorar la empresa actual y continuar con los demás archivos localizados ?";

// The directory's own order of the names matching a pattern.
Texts DirectoryOrder(const std::string& pattern) { return DirectoryEntries(pattern, 0); }

using CompanyScan = LoaderTest;

TEST_F(CompanyScan, ListsRegularFilesThenBackupsEachInDirectoryOrder) {
  for (const char* name : {"TsleA.md_", "TslrEB.md_", "TsleC.md_", "TsleX.mdb", "XTsle.md_", "TslrED.md_", "Otra.md_"})
    sample::CreateCompanyFile(CompanyPath(name), {});
  // A folder whose name matches the pattern must not become a row. XTsle.md_ and Otra.md_ test the
  // start of the name, and TsleX.mdb shows that the extension may be anything beginning with "md".
  MakeFolder(CompanyPath("TsleCarpeta.md_"));

  ScriptedMessageBoxes boxes;
  ui::GridModel grid = Scan();

  // The expected list is built from the directory itself, first the regular files and then the
  // backups, so the test does not depend on how the file system orders names.
  Texts expected = DirectoryOrder(CompanyFolder() + "Tsle*.md*");
  for (const std::string& name : DirectoryOrder(CompanyFolder() + "TslrE*.md*")) expected.push_back(name);
  // This checks the expected list. Without it, a pattern matching too little or too much could
  // agree with a scan that makes the same mistake.
  EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()),
            (std::set<std::string>{"TsleA.md_", "TsleC.md_", "TsleX.mdb", "TslrEB.md_", "TslrED.md_"}));
  EXPECT_EQ(ColumnOf(grid, "EMS_ARCH"), expected);
  EXPECT_EQ(boxes.shown().size(), 0u);
}

TEST_F(CompanyScan, TheProgramFolderListsNeitherTheModelCompanyNorTheCatalogue) {
  const std::string program = install_.programFolder();
  sample::CreateCompanyFile(program + "TsleEM.md_", {.name = "Empresa modelo"});  // no identifier, as shipped
  sample::CreateCompanyFile(program + "TsleA.md_", {.name = "Alfa"});
  const std::string model = ReadWholeFile(program + "TsleEM.md_");

  // The folder as Explorar gives it, and spelt otherwise: it is still the program folder.
  for (const std::string& folder : {program, ToUpper(program)}) {
    SCOPED_TRACE(folder);
    folders_.scan = folder;
    // One Yes is scripted for the catalogue, Tslems.md_, whose name also fits the pattern of
    // company files. The model company must be left out without a question.
    ScriptedMessageBoxes boxes({IDYES});
    ui::GridModel grid = Scan();
    EXPECT_EQ(ColumnOf(grid, "EMS_ARCH"), Texts{"TsleA.md_"});
    // The catalogue does not open as a company: asked about, as ever.
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The message repeats the folder as it was given, in capitals in the second round, while
    // recognising it as the program folder ignores case.
    EXPECT_TRUE(boxes.shown()[0].text.starts_with("Error al abrir el archivo : " + folder + "Tslems.md_\r\n"))
        << boxes.shown()[0].text;
    EXPECT_TRUE(ReadWholeFile(program + "TsleEM.md_") == model) << "the model company was written";
    // Reading a company whose identifier is Null writes one into its file. A Null still here shows
    // that the model company was left out before it was read, not just dropped from the list.
    EXPECT_EQ(StoredIdentifier(program + "TsleEM.md_"), "<Null>");
  }

  // Elsewhere a file of that name is a company like any other.
  sample::CreateCompanyFile(elsewhere_.path() + "TsleEM.md_", {.name = "Otra"});
  // The exclusion depends on the folder as well as the name, so the same name outside the program
  // folder is listed.
  folders_.scan = elsewhere_.path();
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(ColumnOf(Scan(), "EMS_ARCH"), Texts{"TsleEM.md_"});
}

TEST_F(CompanyScan, TheDatabaseEnginesOwnFilesAreNeverListed) {
  sample::CreateCompanyFile(CompanyPath("TsleA.md_"), {});
  sample::CreateCompanyFile(CompanyPath("TslrEB.md_"), {});
  // What the engines keep beside a database while they work on it.
  for (const char* name : {"TsleA.md_-journal", "TsleA.md_-wal", "TsleA.md_-shm", "TSLEA.MD_-JOURNAL",
                           "TslrEB.md_-journal", "TsleA.md_.ldb", "TslrEB.md_.LDB"})
    WriteWholeFile(CompanyPath(name), "registro del motor");

  ScriptedMessageBoxes boxes;
  ui::GridModel grid = Scan();
  EXPECT_EQ(ColumnOf(grid, "EMS_ARCH"), (Texts{"TsleA.md_", "TslrEB.md_"}));
  EXPECT_EQ(boxes.shown().size(), 0u) << "nothing asked about a companion file";
}

TEST_F(CompanyScan, SixtyFilesAreAllListedWithDistinctIdentifiersMadeInOneSecond) {
  sample::CreateCompanyFile(CompanyPath("Tsle00.md_"), {});
  for (int i = 1; i < 60; ++i) {
    std::string name = "Tsle" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".md_";
    // The copies are made before any scan, while the identifier is still Null. Copied after one,
    // the sixty files would share a single identifier.
    ASSERT_TRUE(CopyFileW(Widen(CompanyPath("Tsle00.md_")).c_str(), Widen(CompanyPath(name)).c_str(), TRUE));
  }
  // With the clock standing still, date and time are the same in the sixty identifiers, and only
  // the counter at the end can tell them apart.
  SetFixedClock(2012, 3, 5, 14, 7, 9);
  ScriptedMessageBoxes boxes;
  ui::GridModel grid = Scan();
  ASSERT_EQ(grid.RowCount(), kHeadingRows + 60);
  Texts identifiers = ColumnOf(grid, "EMS_GUID");
  EXPECT_EQ(std::set<std::string>(identifiers.begin(), identifiers.end()).size(), 60u);
  const std::string prefix = InstallationCode() + "-20120305-140709-";
  for (const std::string& identifier : identifiers) {
    EXPECT_TRUE(identifier.starts_with(prefix)) << identifier;
    // The limit of 40 characters must hold with the counter included, which reaches two digits
    // here.
    EXPECT_LE(identifier.size(), 40u);
  }
}

TEST_F(CompanyScan, AFileKeyedWithAnotherPasswordCanBeSkippedOrEndTheScan) {
  for (const char* name : {"TsleA.md_", "TsleB.md_", "TsleC.md_", "TsleD.md_"})
    sample::CreateCompanyFile(CompanyPath(name), {.name = std::string("Empresa ") + name});
  DeleteFileW(Widen(CompanyPath("TsleC.md_")).c_str());
  sample::CreateCompanyFile(CompanyPath("TsleC.md_"), {}, "otra clave");

  const Texts order = DirectoryOrder(CompanyFolder() + "Tsle*.md*");
  Texts before, all;
  bool seen = false;
  // Splits the order around the unreadable file. With A, B, C, D, "all" becomes A, B, D, the rows
  // after a Yes, and "before" becomes A, B, the rows that remain after a No.
  for (const std::string& name : order) {
    if (name == "TsleC.md_") {
      seen = true;
      continue;
    }
    all.push_back(name);
    if (!seen) before.push_back(name);
  }

  struct Case {
    int answer;
    ScanOutcome outcome;
    Texts rows;
  } cases[] = {{IDYES, ScanOutcome::Completed, all}, {IDNO, ScanOutcome::Abandoned, before}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
    ScriptedMessageBoxes boxes({c.answer});
    ui::GridModel grid = Scan(c.outcome);
    EXPECT_EQ(ColumnOf(grid, "EMS_ARCH"), c.rows);
    // A single question for each scan: after a Yes the file is not tried again, and after a No
    // nothing further is asked.
    ASSERT_EQ(boxes.shown().size(), 1u);
    const ShownMessage& question = boxes.shown()[0];
    EXPECT_EQ(question.text, "Error al abrir el archivo : " + CompanyPath("TsleC.md_") +
                                 "\r\nError # -2147467259; Formato de base de datos no reconocido '" +
                                 CompanyPath("TsleC.md_") +
                                 "': el archivo está dañado, no es una base de datos o tiene otra contraseña.\r\n" +
                                 kOpenQuestion);
    EXPECT_EQ(question.title, "Cargar empresas");
    EXPECT_EQ(question.flags, static_cast<UINT>(MB_ICONERROR | MB_YESNO));
  }
}

// A company file damaged one way or another, between two sound ones.
struct DamagedFile {
  // More than a label: the test compares it with "not a database" to write plain text instead of a
  // company file, and contents is then not used.
  const char* name;
  sample::CompanyFile contents;
  const char* statement;  // run on the file after it is made; empty for none
  const char* failure;    // the step the question names
  const char* error;      // the start of its error line
};

TEST_F(CompanyScan, AnyFileThatCannotBeReadIsAskedAboutAndSkippedOrEndsTheScan) {
  // The cases fail at three successive steps: opening the file, loading its tables, and reading
  // the values of the company row. The question names the step, so a missing Empresa table and an
  // Empresa table without its row give different texts.
  const DamagedFile cases[] = {
      {"not a database", {}, "", "Error al abrir el archivo : ", "Error # -2147467259; Formato de base de datos"},
      {"no invoice table", {.withFacturas = false}, "", "Error al cargar los datos del archivo : ",
       "Error # -2147217865; No se encuentra la tabla o consulta 'Facturas'."},
      {"no general-data row", {.withGeneralRow = false}, "", "Error al cargar los datos del archivo : ",
       "Error # 3021; "},
      {"no company table", {}, "DROP TABLE Empresa", "Error al cargar los datos del archivo : ",
       "Error # -2147217865; No se encuentra la tabla o consulta 'Empresa'."},
      {"a company table without its row (a copy cut short)", {.guid = "ID-B"}, "DELETE FROM Empresa",
       "Error al leer los datos del archivo : ", "Error # 3021; "},
      {"a company table without its name", {.guid = "ID-B"}, "ALTER TABLE Empresa DROP COLUMN NombreEmp",
       "Error al leer los datos del archivo : ", "Error # 3265; "},
  };
  for (const DamagedFile& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(CompanyFolder());
    MakeFolder(CompanyFolder());
    sample::CreateCompanyFile(CompanyPath("TsleA.md_"), {.name = "Alfa"});
    sample::CreateCompanyFile(CompanyPath("TsleC.md_"), {.name = "Gamma"});
    const std::string damaged = CompanyPath("TsleB.md_");
    if (std::string(c.name) == "not a database") {
      WriteWholeFile(damaged, "esto no es una base de datos");
    } else {
      sample::CreateCompanyFile(damaged, c.contents);
    }
    if (*c.statement) {
      // The connection lives only in this block, so it is closed before the scan opens the file.
      db::Connection file;
      file.Open(JetConnectionText(damaged, CompanyFilePassword()), 30);
      file.Execute(c.statement);
    }
    const Texts order = DirectoryOrder(CompanyFolder() + "Tsle*.md*");
    // The rows expected after a No: the names the directory gives ahead of TsleB.md_, which may be
    // none.
    const Texts before(order.begin(), std::find(order.begin(), order.end(), "TsleB.md_"));
    Texts sound = order;
    std::erase(sound, "TsleB.md_");

    struct Answer {
      int answer;
      ScanOutcome outcome;
      Texts rows;
    } answers[] = {{IDYES, ScanOutcome::Completed, sound}, {IDNO, ScanOutcome::Abandoned, before}};
    // The same files are scanned twice, so the damaged file must fail in the same way the second
    // time, after a scan that has already tried it.
    for (const Answer& a : answers) {
      SCOPED_TRACE(a.answer == IDYES ? "Yes" : "No");
      ScriptedMessageBoxes boxes({a.answer});
      ui::GridModel grid = Scan(a.outcome);
      EXPECT_EQ(ColumnOf(grid, "EMS_ARCH"), a.rows) << "no row, not even a partial one, for the damaged file";
      ASSERT_EQ(boxes.shown().size(), 1u);
      const ShownMessage& question = boxes.shown()[0];
      // Start and end of the question are compared; the rest of the error's description between
      // them is left open.
      EXPECT_TRUE(question.text.starts_with(c.failure + damaged + "\r\n" + c.error)) << question.text;
      EXPECT_TRUE(question.text.ends_with(std::string("\r\n") + kOpenQuestion)) << question.text;
      EXPECT_EQ(question.title, "Cargar empresas");
      EXPECT_EQ(question.flags, static_cast<UINT>(MB_ICONERROR | MB_YESNO));
    }
  }
}

TEST_F(CompanyScan, AnEmptyOrMissingFolderIsReportedOnceAndLeavesNoRows) {
  // The first folder exists and is empty, the second does not exist. Both give the same message
  // and a Completed scan with no rows below the headings, not an error of their own.
  for (const std::string& folder : {CompanyFolder(), install_.programFolder() + "NoExiste\\"}) {
    SCOPED_TRACE(folder);
    folders_.scan = folder;
    ScriptedMessageBoxes boxes;
    ui::GridModel grid = Scan(ScanOutcome::Completed);
    EXPECT_EQ(grid.RowCount(), kHeadingRows);
    EXPECT_EQ(
        boxes.Texts(),
        (Texts{"No se pueden localizar empresas ni respaldos del programa Tessaline en la carpeta seleccionada"}));
    EXPECT_EQ(boxes.shown()[0].title, "Cargar empresas");
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  }
}

// The file names of the companies, in their order.
Texts FileNamesOf(const std::vector<CompanyRow>& companies) {
  Texts names;
  for (const CompanyRow& company : companies) names.push_back(company.fileName);
  return names;
}

TEST_F(CompanyScan, ARescanReplacesTheRows) {
  sample::CreateCompanyFile(CompanyPath("TsleA.md_"), {});
  ScriptedMessageBoxes boxes;
  std::vector<CompanyRow> companies = ScanRows();
  // The vector passed in still holds the row of the first scan. A scan that appended to it would
  // return TsleA.md_ twice.
  EXPECT_EQ(ScanCompanyFolder(Catalogue(), folders_, companies, identifiers_), ScanOutcome::Completed);
  EXPECT_EQ(FileNamesOf(companies), (Texts{"TsleA.md_"}));
}

// The catalogue table does not open: said once, nothing read, and the rows given stay as they
// were (the window keeps showing them).
TEST_F(CompanyScan, ACatalogueTableThatDoesNotOpenLeavesTheRowsAsTheyWere) {
  sample::CreateCompanyFile(CompanyPath("TsleA.md_"), {.guid = "A"});
  ScriptedMessageBoxes boxes;
  std::vector<CompanyRow> companies = ScanRows();
  // This file appears after the first scan and has a Null identifier. It serves as a witness: had
  // the failed scan read it, an identifier would have been written into it.
  sample::CreateCompanyFile(CompanyPath("TsleB.md_"), {});
  RunOnCatalogue(install_.CataloguePath(), "DROP TABLE Empresas");
  // NotStarted is distinct from Abandoned, which keeps the rows read before the No. Here the
  // vector must not even be emptied.
  EXPECT_EQ(ScanCompanyFolder(Catalogue(), folders_, companies, identifiers_), ScanOutcome::NotStarted);
  EXPECT_EQ(FileNamesOf(companies), (Texts{"TsleA.md_"}));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.starts_with("Error al abrir la base de datos de la seleccion de empresas\r\n"
                                                "Error # "))
      << boxes.shown()[0].text;
  EXPECT_EQ(boxes.shown()[0].title, "Cargar empresas");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(StoredIdentifier(CompanyPath("TsleB.md_")), "<Null>") << "no file read";
}

TEST_F(CompanyScan, RowValuesFollowTheFileAndTheCatalogue) {
  // The position in this table matters: the first cell expected below is the company's row number
  // in the catalogue counted from 1, so Conocida gives 2 and D'Angelo 3, and 0 means not found.
  // Conocida's identifier is in capitals here and in small letters in the file, so the match
  // ignores case.
  UseCatalogue({.companies = {{"Primera", "OTRA-1", "", 2020},
                              {"Conocida", "CONOCIDA-20120305-140709-", "", 2026},
                              {"D'Angelo", "D'ANGELO-1", "", 2026}}});
  sample::CreateCompanyFile(CompanyPath("TsleConocida.md_"),
                            {.name = "Conocida, S.A.", .fiscalYear = 2010, .guid = "conocida-20120305-140709-"});
  sample::CreateCompanyFile(CompanyPath("TsleApostrofe.md_"), {.name = "D'Angelo", .guid = "D'ANGELO-1"});
  // A Null name gives an empty cell, the year 7 is filled to "0007", and the empty identifier
  // stays empty instead of being replaced by a new one.
  sample::CreateCompanyFile(CompanyPath("TsleNueva.md_"), {.name = std::nullopt, .fiscalYear = 7, .guid = ""});
  sample::CreateCompanyFile(elsewhere_.path() + "TslrEFuera.md_",
                            {.name = "Fuera", .fiscalYear = std::nullopt, .guid = "F"});

  ScriptedMessageBoxes boxes;
  ui::GridModel grid = Scan();
  folders_.scan = elsewhere_.path();
  ui::GridModel outside = Scan();
  EXPECT_EQ(boxes.shown().size(), 0u);

  struct Expected {
    // A reference, so both grids must outlive the cases. The two are needed because a new company
    // reads "Cargar al Catálogo" when it lies in the program company folder and "Importar Empresa"
    // when it comes from elsewhere.
    const ui::GridModel& grid;
    std::string file;
    Texts cells;  // the thirteen columns in order
  } cases[] = {
      {grid,
       "TsleConocida.md_",
       {"2", "0", "conocida-20120305-140709-", "Conocida, S.A.", CompanyFolder(), "TsleConocida.md_", ".",
        "En Catálogo", "", "-", ".", "2010", "-"}},
      {grid,
       "TsleApostrofe.md_",
       {"3", "0", "D'ANGELO-1", "D'Angelo", CompanyFolder(), "TsleApostrofe.md_", ".", "En Catálogo", "", "-", ".",
        "2026", "-"}},
      {grid,
       "TsleNueva.md_",
       {"0", "1", "", "", CompanyFolder(), "TsleNueva.md_", ".", "-", "", "Cargar al Catálogo", ".", "0007", "-"}},
      {outside,
       "TslrEFuera.md_",
       {"0", "1", "F", "Fuera", elsewhere_.path(), "TslrEFuera.md_", ".", "-", "", "Importar Empresa", ".", "", "-"}},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.file);
    int row = RowOfFile(c.grid, c.file);
    ASSERT_GE(row, kHeadingRows);
    Texts cells;
    for (int column = 0; column < c.grid.ColumnCount(); ++column) cells.push_back(c.grid.Text(row, column));
    EXPECT_EQ(cells, c.cells);
    // These two columns hold a "." in each row. Text and background have the same colour, so the
    // dot is not seen.
    for (int column : {6, 10}) {
      EXPECT_EQ(c.grid.Cell(row, column).backColour, c.grid.colours.emptyArea);
      EXPECT_EQ(c.grid.Cell(row, column).foreColour, c.grid.colours.emptyArea);
    }
  }
  EXPECT_EQ(StoredIdentifier(CompanyPath("TsleNueva.md_")), "") << "an empty identifier is no Null";
  EXPECT_EQ(grid.CurrentRow(), grid.RowCount() - 1) << "the last row read is the current one";
  EXPECT_EQ(grid.CurrentColumn(), 10);
}

TEST_F(CompanyScan, LatestInvoiceIsTheOneEnteredLast) {
  std::vector<sample::Invoice> twelve;
  for (int n = 1; n <= 12; ++n) twelve.push_back({"A", n});
  // Invoice 5 is taken out and added again at the end, giving 1 to 4, 6 to 12 and then 5. The
  // expected A-005 shows that the order of entry decides and not the highest number.
  std::vector<sample::Invoice> fiveLast = twelve;
  std::erase_if(fiveLast, [](const sample::Invoice& i) { return i.number == 5; });
  fiveLast.push_back({"A", 5});
  struct Case {
    const char* file;
    std::vector<sample::Invoice> invoices;
    const char* text;
  } cases[] = {
      {"TsleNinguna.md_", {}, "-"},
      {"TsleDoce.md_", twelve, "Factura No. A-012"},
      {"TsleCinco.md_", fiveLast, "Factura No. A-005"},
      {"TsleSinSerie.md_", {{"", 1234}}, "Factura No. 1234"},
      {"TsleSerieNula.md_", {{std::nullopt, 7}}, "Factura No. 007"},
  };
  for (const Case& c : cases) sample::CreateCompanyFile(CompanyPath(c.file), {.invoices = c.invoices});
  ScriptedMessageBoxes boxes;
  ui::GridModel grid = Scan();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(CellOf(grid, RowOfFile(grid, c.file), "EMS_DEC_ULTIMA"), c.text);
  }
}

TEST_F(CompanyScan, ANullIdentifierIsWrittenOnceAndReadBackLater) {
  sample::CreateCompanyFile(CompanyPath("TsleNueva.md_"), {});
  SetFixedClock(2012, 3, 5, 14, 7, 9);
  ScriptedMessageBoxes boxes;
  ui::GridModel first = Scan();
  const std::string identifier = InstallationCode() + "-20120305-140709-";
  EXPECT_EQ(CellOf(first, 3, "EMS_GUID"), identifier);
  EXPECT_EQ(StoredIdentifier(CompanyPath("TsleNueva.md_")), identifier);

  // Read after the first scan, which is the one that writes the identifier. The second scan must
  // leave every byte as it is.
  const std::string written = ReadWholeFile(CompanyPath("TsleNueva.md_"));
  // The clock moves on, so an identifier made anew would carry 20130101 and differ from the first.
  SetFixedClock(2013, 1, 1, 0, 0, 0);
  ui::GridModel second = Scan();
  EXPECT_EQ(CellOf(second, 3, "EMS_GUID"), identifier);
  EXPECT_EQ(ReadWholeFile(CompanyPath("TsleNueva.md_")), written) << "nothing written the second time";
}

// ReadCompanyFile with a given installation code, as the scan calls it.
std::string IdentifierMadeWith(db::Connection& catalogueConnection, const LoaderFolders& folders,
                               const std::string& code, CompanyIdentifiers& identifiers, const std::string& path) {
  // The reader looks the company up in this open table, so it is opened as the scan needs it and
  // closed again when the function returns.
  db::Recordset catalogue;
  catalogue.Open("Empresas", catalogueConnection, db::CursorType::Keyset, db::LockType::Pessimistic,
                 db::CommandType::Table);
  std::string failureText;
  const CompanyRow read = ReadCompanyFile(path, folders, catalogue, code, identifiers, failureText);
  // The identifier returned must be the one now stored in the file; otherwise the next scan would
  // take the company for another.
  EXPECT_EQ(read.identifier, StoredIdentifier(path));
  return read.identifier;
}

TEST_F(CompanyScan, NewIdentifiersKeepTheirFormWithinFortyCharactersAndDiffer) {
  const std::string code30 = "INSTALACION-DE-TREINTA-CARACTE";
  ASSERT_EQ(code30.size(), 30u);
  struct Case {
    std::string code;
    Texts identifiers;  // made one after another in the same second
  } cases[] = {
      {"PC01", {"PC01-20120305-140709-", "PC01-20120305-140709-1", "PC01-20120305-140709-2"}},
      {"", {"-20120305-140709-", "-20120305-140709-1"}},
      {code30,
       {code30 + "-20120305-", "INSTALACION-DE-TREINTA-20120305-140709-1", "INSTALACION-DE-TREINTA-20120305-140709-2"}},
  };
  SetFixedClock(2012, 3, 5, 14, 7, 9);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    for (const std::string& expected : c.identifiers) {
      const std::string path = CompanyPath("Tsle" + std::to_string(++n) + ".md_");
      sample::CreateCompanyFile(path, {});
      // The same identifiers_ serves the three cases within one second, yet each code begins
      // without a counter: the count belongs to the code as well as to the second.
      const std::string identifier = IdentifierMadeWith(Catalogue(), folders_, c.code, identifiers_, path);
      EXPECT_EQ(identifier, expected);
      EXPECT_LE(identifier.size(), 40u);
    }
  }
  SetFixedClock(2012, 3, 5, 14, 7, 10);
  EXPECT_EQ(identifiers_.Next("PC01"), "PC01-20120305-140710-") << "a new second starts without a counter";
}

// The counter lives with its owner: another window's scans, or another test's, change nothing.
TEST_F(CompanyScan, IdentifiersOfOneOwnerDoNotDependOnAnother) {
  const double now = MakeOleDate({2012, 3, 5, 14, 7, 9});
  // This owner has its own clock, fixed at the same second as the one set for the scan below, so a
  // counter shared between the two would show.
  CompanyIdentifiers other([now] { return now; });
  EXPECT_EQ(other.Next("PC01"), "PC01-20120305-140709-");
  EXPECT_EQ(other.Next("PC01"), "PC01-20120305-140709-1");
  SetFixedClock(2012, 3, 5, 14, 7, 9);
  for (const char* name : {"TsleA.md_", "TsleB.md_"}) sample::CreateCompanyFile(CompanyPath(name), {});
  ScriptedMessageBoxes boxes;
  const Texts identifiers = ColumnOf(Scan(), "EMS_GUID");
  const std::string made = InstallationCode() + "-20120305-140709-";
  // Compared as a set, since it does not matter which of the two files gets the plain identifier
  // and which the one ending in 1.
  EXPECT_EQ(std::set<std::string>(identifiers.begin(), identifiers.end()), (std::set<std::string>{made, made + "1"}));
  // The count goes on from 1 to 2 although the scan made two identifiers in between.
  EXPECT_EQ(other.Next("PC01"), "PC01-20120305-140709-2");
}

TEST_F(CompanyScan, AFileThatCannotBeOpenedGetsNoRowFromTheReader) {
  WriteWholeFile(CompanyPath("TsleRoto.md_"), "esto no es una base de datos");
  db::Recordset catalogue;
  catalogue.Open("Empresas", Catalogue(), db::CursorType::Keyset, db::LockType::Pessimistic,
                 db::CommandType::Table);
  // Filled beforehand to show that the reader replaces the text rather than adding to it or
  // leaving it.
  std::string failureText = "antes";
  try {
    ReadCompanyFile(CompanyPath("TsleRoto.md_"), folders_, catalogue, "PC", identifiers_, failureText);
    // Reached only if nothing was thrown. Without it the test would pass over a file that opened.
    ADD_FAILURE() << "the file opened";
  } catch (const AppError& error) {
    EXPECT_EQ(error.number, -2147467259);
    EXPECT_TRUE(error.description.starts_with("Formato de base de datos no reconocido")) << error.description;
  }
  // The two halves of a failure travel separately: this text names the step and the file, and the
  // exception carries the number and description. It has to be set before the throw for the caller
  // to find it.
  EXPECT_EQ(failureText, "Error al abrir el archivo : " + CompanyPath("TsleRoto.md_"));
}

}  // namespace
