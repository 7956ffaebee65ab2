// SaveCatalogue and ClearCatalogue: stored names, copies and the rows of Empresas.
#include <windows.h>

#include <algorithm>
#include <map>
#include <set>

#include "base/ole_date.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/catalogue_writer.h"
#include "common/catalogue_connection.h"
#include "common/database_passwords.h"
#include "common/directory_search.h"
#include "common/fault_point.h"
#include "common/path_text.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/scripted_message_boxes.h"

namespace {

using Texts = std::vector<std::string>;

// These tests run a save from end to end: sample company files go into a folder, ScanOf turns them
// into rows, SaveCatalogue takes the rows with the same folders_, and the result is read back from
// the rows of Empresas, the files of the program company folder and the scripted message boxes.
// The rows are a snapshot, so the files must exist before ScanOf runs. Several tests use the gap
// between scan and save to untick a row, rename or lock a file, or let another loader store a
// company first.
class CatalogueWriter : public LoaderTest {
 protected:
  // The companies of a scan of `folder`, every new company marked for import.
  std::vector<CompanyRow> ScanOf(const std::string& folder) {
    // The folder stays set after the return, and the same folders_ is then handed to
    // SaveCatalogue, so a test that scans twice saves with the folder it scanned last.
    folders_.scan = folder;
    // Messages of the scan go to this local object, which ends with the function. The tests that
    // count boxes on their own object, made after ScanOf, therefore count those of the save.
    ScriptedMessageBoxes boxes;
    return ScanRows();
  }

  // The names come in the directory's own order. A test that expects new files sorts both lists
  // before comparing them; one that expects no change compares them as they are.
  Texts CompanyFolderFiles() const { return DirectoryEntries(CompanyFolder() + "*", 0); }
};

// The whole text must match, so this fits a save that found no company already stored; otherwise
// the message goes on with their names. The wording stays plural for a count of 1 ("Se cargaron 1
// empresas").
void ExpectCountMessage(const ShownMessage& message, int count) {
  EXPECT_EQ(message.text, "Se cargaron " + std::to_string(count) + " empresas al catálogo.");
  EXPECT_EQ(message.title, "Cargar Empresas");
  EXPECT_EQ(message.flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
}

TEST_F(CatalogueWriter, StoresEveryMarkedRowWithAllItsValues) {
  sample::CreateCompanyFile(elsewhere_.path() + "TsleUno.md_",
                            {.name = "Uno, S.A.", .fiscalYear = 2011, .guid = "PC-1", .invoices = {{"B", 42}}});
  sample::CreateCompanyFile(elsewhere_.path() + "TsleDos.md_", {.name = "Dos", .guid = "PC-2"});
  sample::CreateCompanyFile(elsewhere_.path() + "TsleTres.md_", {.name = "Tres", .guid = "PC-3"});
  std::vector<CompanyRow> companies = ScanOf(elsewhere_.path());
  // Three new companies come out of the scan marked; with this one unticked the save must report 2
  // and leave TsleDos.md_ uncopied.
  companies.at(RowOfFile(companies, "TsleDos.md_")).importState = ImportState::NotToImport;  // unticked
  // Taken before the save, so the stored copy is compared with the source as it was when the save
  // began.
  const std::string before = ReadWholeFile(elsewhere_.path() + "TsleUno.md_");

  // With the clock fixed, addedOn can be compared for equality below instead of within a margin.
  SetFixedClock(2026, 2, 14, 9, 30, 0);
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Done);
  ASSERT_EQ(boxes.shown().size(), 1u);
  ExpectCountMessage(boxes.shown()[0], 2);

  std::vector<CatalogueRow> rows = CatalogueRows();
  ASSERT_EQ(rows.size(), 2u);
  // The rows come in the order they were saved, which follows the directory's order at the scan,
  // so either of the two companies may be first.
  const CatalogueRow& uno = rows[0].name == "Uno, S.A." ? rows[0] : rows[1];
  EXPECT_EQ(uno.name, "Uno, S.A.");
  EXPECT_EQ(uno.rfc, "");
  // This field holds the stored name without ".md_", while location holds the full path of the
  // copy and not that of the source.
  EXPECT_EQ(uno.file, "TsleUno");
  EXPECT_EQ(uno.addedOn, MakeOleDate({2026, 2, 14, 9, 30, 0}));
  EXPECT_EQ(uno.location, CompanyPath("TsleUno.md_"));
  EXPECT_EQ(uno.identifier, "PC-1");
  EXPECT_EQ(uno.selected, "");
  EXPECT_EQ(uno.fiscalYear, 2011);
  EXPECT_FALSE(uno.inUse);
  EXPECT_EQ(uno.declarations, 0);
  // The invoice was created as series B, number 42: the series and a dash come before the number,
  // which is filled with zeros to three digits.
  EXPECT_EQ(uno.latestInvoice, "Factura No. B-042");
  EXPECT_EQ(uno.status, "");
  EXPECT_EQ(uno.special, "");
  EXPECT_EQ(ReadWholeFile(CompanyPath("TsleUno.md_")), before) << "the copy is whole";
  EXPECT_FALSE(PathExists(CompanyPath("TsleDos.md_")));
  EXPECT_TRUE(PathExists(elsewhere_.path() + "TsleUno.md_")) << "the source stays";

  // The next scan finds them in the catalogue.
  const std::vector<CompanyRow> again = ScanOf(elsewhere_.path());
  // The files scanned here are still the sources, whose paths the catalogue does not hold. They
  // are recognised by the identifier they share with the stored copy.
  EXPECT_EQ(again.at(RowOfFile(again, "TsleUno.md_")).catalogueState, "En Catálogo");
  EXPECT_EQ(again.at(RowOfFile(again, "TsleDos.md_")).catalogueState, "-");
}

// Five sources cover the ways a stored name is made. A name already taken gives way to a free one,
// the backup prefix TslrE becomes Tsle, a name of neither kind gets Tsle in front, and a long one
// is cut. The resident TsleA.md_ must come through with its bytes unchanged, since another
// company's row points to it.
TEST_F(CatalogueWriter, StoredNamesNeverReplaceAFileOfTheProgramCompanyFolder) {
  sample::CreateCompanyFile(CompanyPath("TsleA.md_"), {.guid = "YA-ESTABA"});
  UseCatalogue({.companies = {{"Ya estaba", "YA-ESTABA", CompanyPath("TsleA.md_"), 2026}}});
  const std::string resident = ReadWholeFile(CompanyPath("TsleA.md_"));
  const std::string longName = "TsleCompaniaConNombreLargo.md_";
  ASSERT_EQ(longName.size(), 30u);
  for (const std::string& name : Texts{"TsleA.md_", "TslrEA.md_", "TslrEBeta.md_", "TsleGamma.md_", longName})
    sample::CreateCompanyFile(elsewhere_.path() + name, {.name = name, .guid = "ID-" + name});
  std::vector<CompanyRow> companies = ScanOf(elsewhere_.path());
  // A name of neither kind (the scan lists none, so the file is renamed after it).
  ASSERT_TRUE(
      MoveFileW(Widen(elsewhere_.path() + "TsleGamma.md_").c_str(), Widen(elsewhere_.path() + "Gamma.md_").c_str()));
  // The row must follow the rename, because the save finds its source through fileName. The
  // company's name inside the file is still "TsleGamma.md_", which is why that is its key in the
  // map below.
  companies.at(RowOfFile(companies, "TsleGamma.md_")).fileName = "Gamma.md_";

  ScriptedMessageBoxes boxes;
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Done);

  // The free-name sequence follows the order in which the rows are saved.
  Texts freeNames = {"Tsle00000.md_", "Tsle00001.md_"};
  std::map<std::string, std::string> stored;  // source name -> stored file name
  for (const CatalogueRow& row : CatalogueRows()) {
    // The resident's row was there before the save and is not one of the five results.
    if (row.identifier == "YA-ESTABA") continue;
    stored[row.name] = FileNameOf(row.location);
    EXPECT_EQ(row.location, CompanyPath(FileNameOf(row.location)));
    EXPECT_EQ(row.file + ".md_", FileNameOf(row.location));
  }
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored["TslrEBeta.md_"], "TsleBeta.md_");
  EXPECT_EQ(stored["TsleGamma.md_"], "TsleGamma.md_");
  // The part before the extension is cut from 26 characters to 20: "TsleCompaniaConNombreLargo"
  // becomes "TsleCompaniaConNombr".
  EXPECT_EQ(stored[longName], "TsleCompaniaConNombr.md_");
  const int first = RowOfFile(companies, "TsleA.md_"), second = RowOfFile(companies, "TslrEA.md_");
  // TsleA.md_ and TslrEA.md_ both lead to the name TsleA.md_, which is taken. Whichever row is
  // saved first gets Tsle00000.md_ and the other Tsle00001.md_, as the first free name is in use
  // by then.
  EXPECT_EQ(stored["TsleA.md_"], first < second ? freeNames[0] : freeNames[1]);
  EXPECT_EQ(stored["TslrEA.md_"], first < second ? freeNames[1] : freeNames[0]);
  EXPECT_EQ(ReadWholeFile(CompanyPath("TsleA.md_")), resident);
  // The identifier inside each stored file tells which source it was copied from, so two contents
  // exchanged between right names would show up here.
  for (const auto& [source, name] : stored) EXPECT_EQ(StoredIdentifier(CompanyPath(name)), "ID-" + source);
}

// A regular company file that already lies in the program company folder needs no copy: its row
// points to the file itself. A copy would leave two files for one company.
TEST_F(CatalogueWriter, AFileOfTheProgramCompanyFolderIsRegisteredWhereItIs) {
  sample::CreateCompanyFile(CompanyPath("TsleGamma.md_"), {.name = "Gamma", .guid = "G"});
  const std::vector<CompanyRow> companies = ScanOf(CompanyFolder());
  const Texts filesBefore = CompanyFolderFiles();
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Done);
  ASSERT_EQ(CatalogueRows().size(), 1u);
  EXPECT_EQ(CatalogueRows()[0].location, CompanyPath("TsleGamma.md_"));
  EXPECT_EQ(CompanyFolderFiles(), filesBefore) << "nothing copied";
}

TEST_F(CatalogueWriter, AnEmptyFiscalYearStopsTheSaveAfterTheRowsBeforeIt) {
  for (const char* name : {"TsleA.md_", "TsleB.md_", "TsleC.md_"})
    sample::CreateCompanyFile(elsewhere_.path() + name, {.name = name, .guid = name});
  DeleteFileW(Widen(elsewhere_.path() + "TsleB.md_").c_str());
  // The file is made anew with no fiscal year. The scan accepts that and leaves the year blank;
  // the save is what fails on it, with error 13.
  sample::CreateCompanyFile(elsewhere_.path() + "TsleB.md_",
                            {.name = "TsleB.md_", .fiscalYear = std::nullopt, .guid = "B"});
  const std::vector<CompanyRow> companies = ScanOf(elsewhere_.path());
  const int bad = RowOfFile(companies, "TsleB.md_");
  Texts storedBefore;
  // Whatever the directory's order, the rows ahead of the bad one must be stored and those after
  // it not. With the order A, B, C, bad is 1, A is stored and C is never reached.
  for (int row = 0; row < bad; ++row) storedBefore.push_back(companies[row].name);

  ScriptedMessageBoxes boxes;
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Failed);
  Texts names;
  for (const CatalogueRow& row : CatalogueRows()) names.push_back(row.name);
  EXPECT_EQ(names, storedBefore);
  EXPECT_FALSE(PathExists(CompanyPath("TsleB.md_"))) << "the failing row's file is not copied";
  // The error is shown first and the count of what was stored after it. When the bad row comes
  // first nothing was stored, so there is no count message.
  const size_t errors = storedBefore.empty() ? 1 : 2;
  ASSERT_EQ(boxes.shown().size(), errors);
  // The message names the company and its file.
  EXPECT_EQ(boxes.shown()[0].text, "Error al cargar al catálogo la empresa TsleB.md_ del archivo : " +
                                       elsewhere_.path() + "TsleB.md_\r\nError # 13; No coinciden los tipos");
  // The error's title has a small "e" in "empresas", the count message's title a capital one. Both
  // are compared exactly.
  EXPECT_EQ(boxes.shown()[0].title, "Cargar empresas");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  if (!storedBefore.empty()) ExpectCountMessage(boxes.shown()[1], static_cast<int>(storedBefore.size()));
}

TEST_F(CatalogueWriter, AFailedCopyLeavesNoFileAndNoRow) {
  sample::CreateCompanyFile(elsewhere_.path() + "TsleOcupada.md_", {.guid = "OCUPADA"});
  const std::vector<CompanyRow> companies = ScanOf(elsewhere_.path());
  const Texts filesBefore = CompanyFolderFiles();
  {
    // Locked after the scan, which has to open the file itself, and released at the end of the
    // block. Error 32 is the Windows sharing violation that the copy then meets.
    LockedFile inUse(elsewhere_.path() + "TsleOcupada.md_");
    ASSERT_TRUE(inUse.held());
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Failed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The comparison stops after the error number; the description that follows is left open. The
    // company's name is the one the sample file gets when none is given.
    EXPECT_TRUE(boxes.shown()[0].text.starts_with("Error al cargar al catálogo la empresa Empresa de Muestra, S.A. de "
                                                  "C.V. del archivo : " +
                                                  elsewhere_.path() + "TsleOcupada.md_\r\nError # 32; "))
        << boxes.shown()[0].text;
  }
  EXPECT_EQ(CompanyFolderFiles(), filesBefore);
  EXPECT_TRUE(CatalogueRows().empty());
}

// Two loaders scanned the same folder before either saved.
TEST_F(CatalogueWriter, ASecondLoadersSaveStoresNothingTwiceAndReportsTheRealCount) {
  for (const char* name : {"TsleUno.md_", "TsleDos.md_"})
    sample::CreateCompanyFile(elsewhere_.path() + name, {.name = name, .guid = std::string("ID-") + name});
  // The apostrophe stands in the name and in the identifier. A lookup that put the identifier
  // unescaped between quotes in a query would break on it or miss the stored company.
  sample::CreateCompanyFile(elsewhere_.path() + "TsleApostrofe.md_", {.name = "D'Angelo", .guid = "D'ANGELO-1"});
  std::vector<CompanyRow> first = ScanOf(elsewhere_.path());
  // The second loader also sees a company the first one does not store.
  sample::CreateCompanyFile(elsewhere_.path() + "TsleTres.md_", {.name = "Tres", .guid = "ID-TRES"});
  const std::vector<CompanyRow> second = ScanOf(elsewhere_.path());
  // The first save thus stores Uno and D'Angelo. The second list holds four companies, of which
  // Dos and Tres are still missing, so both saves report 2.
  first.at(RowOfFile(first, "TsleDos.md_")).importState = ImportState::NotToImport;

  ScriptedMessageBoxes boxes;
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, first), Outcome::Done);
  const Texts filesAfterFirst = CompanyFolderFiles();
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, second), Outcome::Done);
  // The companies the first loader stored are named, in the list's order.
  std::string alreadyThere;
  // The expected text is built by walking the second list, because the message names the companies
  // in the order of the rows and that order depends on the directory.
  for (const CompanyRow& company : second) {
    const std::string& name = company.fileName;
    if (name == "TsleUno.md_" || name == "TsleApostrofe.md_")
      alreadyThere += "\r\n" + company.name + " (" + elsewhere_.path() + name + ")";
  }
  EXPECT_EQ(boxes.Texts(),
            (Texts{"Se cargaron 2 empresas al catálogo.",
                   "Se cargaron 2 empresas al catálogo.\r\n\r\nYa estaban en el catálogo, por lo que no se cargaron de "
                   "nuevo:" + alreadyThere}));
  EXPECT_EQ(boxes.shown()[1].flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));

  // A multiset keeps duplicates, so a company stored twice would make the comparison fail; a set
  // would hide it.
  std::multiset<std::string> identifiers;
  for (const CatalogueRow& row : CatalogueRows()) identifiers.insert(row.identifier);
  EXPECT_EQ(identifiers, (std::multiset<std::string>{"D'ANGELO-1", "ID-TsleDos.md_", "ID-TsleUno.md_", "ID-TRES"}));
  Texts expectedFiles = filesAfterFirst;
  expectedFiles.push_back("TsleDos.md_");
  expectedFiles.push_back("TsleTres.md_");
  Texts files = CompanyFolderFiles();
  std::sort(files.begin(), files.end());
  std::sort(expectedFiles.begin(), expectedFiles.end());
  EXPECT_EQ(files, expectedFiles) << "no file copied again under a free name";

  // A third save of the same list finds every company stored, and names them all.
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, second), Outcome::Done);
  std::string all;
  for (const CompanyRow& company : second) all += "\r\n" + company.name + " (" + elsewhere_.path() + company.fileName + ")";
  EXPECT_EQ(boxes.Texts().back(), "No se cargó ninguna empresa porque ya estaban en el catálogo:" + all);
  EXPECT_EQ(boxes.shown().back().title, "Cargar Empresas");
  EXPECT_EQ(boxes.shown().back().flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
  EXPECT_EQ(CatalogueRows().size(), 4u);
}

// A company's file and its backups share its identifier. Ticked together, one of them is
// stored: the one written last, whatever the order of the rows, and also when an older one
// already lies in the program company folder without a row.
TEST_F(CatalogueWriter, OfSeveralFilesOfOneCompanyTheNewestIsStoredAndTheOthersNamed) {
  struct Case {
    const char* name;
    bool inTheProgramCompanyFolder;
    std::vector<const char*> files;
  } cases[] = {
      {"three backups elsewhere", false, {"TslrEUnoA.md_", "TslrEUnoB.md_", "TslrEUnoC.md_"}},
      {"the company's file and two backups in the program company folder", true,
       {"TsleUno.md_", "TslrEUnoA.md_", "TslrEUnoB.md_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = c.inTheProgramCompanyFolder ? CompanyFolder() : elsewhere_.path();
    // Files, copies and rows of the previous case are removed first. A leftover copy with the
    // identifier UNO could be taken up by the save and change the result.
    RemoveTree(CompanyFolder());
    MakeFolder(CompanyFolder());
    UseCatalogue({});
    for (const char* name : {"TsleUno.md_", "TslrEUnoA.md_", "TslrEUnoB.md_", "TslrEUnoC.md_", "TsleOtra.md_"})
      DeleteFileW(Widen(elsewhere_.path() + name).c_str());
    // The files share the identifier but hold different invoice numbers, so their bytes differ and
    // the comparison of contents below can tell which one was stored.
    for (size_t i = 0; i < c.files.size(); ++i)
      sample::CreateCompanyFile(folder + c.files[i],
                                {.name = "Uno", .guid = "UNO", .invoices = {{"A", static_cast<long>(i) + 1}}});
    sample::CreateCompanyFile(folder + "TsleOtra.md_", {.name = "Otra", .guid = "OTRA"});
    const std::vector<CompanyRow> companies = ScanOf(folder);
    // The first row written first, the last one last: a save that keeps a company's first row
    // would keep the oldest.
    std::vector<std::pair<int, std::string>> listed;
    // Ages are given by row number, known only after the scan. The oldest file gets the first row
    // and the newest the last.
    for (const char* name : c.files) listed.emplace_back(RowOfFile(companies, name), name);
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> byAge;
    for (const auto& [row, name] : listed) byAge.push_back(name);
    for (size_t i = 0; i < byAge.size(); ++i) {
      FILETIME written{};
      // One unit of the high half is 2^32 steps of 100 nanoseconds, about 429.5 seconds. A step of
      // 1000 units puts the files about five days apart, far more than any rounding of file times.
      written.dwHighDateTime = static_cast<DWORD>(30000000 + 1000 * i);
      const UniqueHandle file(CreateFileW(Widen(folder + byAge[i]).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
    }
    const std::string newest = byAge.back();
    const Texts before = CompanyFolderFiles();

    ScriptedMessageBoxes boxes;
    EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Done);
    std::map<std::string, std::string> stored;  // identifier -> location
    for (const CatalogueRow& row : CatalogueRows()) stored[row.identifier] = row.location;
    ASSERT_EQ(stored.size(), 2u);
    // Dropping five characters removes "TslrE", so TslrEUnoC.md_ becomes TsleUnoC.md_. This needs
    // the newest file to be a backup, and it is: the scan lists regular files before backups, and
    // the last row is the newest.
    const std::string storedName = "Tsle" + newest.substr(5);
    EXPECT_EQ(stored["UNO"], CompanyPath(storedName));
    EXPECT_TRUE(ReadWholeFile(stored["UNO"]) == ReadWholeFile(folder + newest)) << stored["UNO"];
    Texts files = CompanyFolderFiles(), expected = before;
    // Even inside the program company folder the newest backup is copied to a regular name, so one
    // file is added there. TsleOtra.md_ is added only in the other case, since here it is
    // registered where it lies.
    expected.push_back(storedName);
    if (!c.inTheProgramCompanyFolder) expected.push_back("TsleOtra.md_");
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected) << "only the newest copied, once";
    std::string others;
    for (const auto& [row, name] : listed)
      if (name != newest) others += "\r\nUno (" + folder + name + ")";
    EXPECT_EQ(boxes.Texts(),
              Texts{"Se cargaron 2 empresas al catálogo.\r\n\r\nYa estaban en el catálogo, por lo que no se cargaron "
                    "de nuevo:" + others});
  }
}

// A copy whose row was never stored (the row refused, or the save killed between the two): the
// next save of the company records that copy instead of making a second one under a free name.
TEST_F(CatalogueWriter, ACopyLeftWithoutItsRowIsRecordedNotCopiedAgain) {
  sample::CreateCompanyFile(elsewhere_.path() + "TsleUno.md_", {.name = "Uno", .guid = "UNO"});
  sample::CreateCompanyFile(elsewhere_.path() + "TsleDos.md_", {.name = "Dos", .guid = "DOS"});
  const std::vector<CompanyRow> companies = ScanOf(elsewhere_.path());
  // The trigger refuses the insert, which comes after the file has been copied. That leaves the
  // state under test: a copy in the folder and no row for it.
  RunOnCatalogue(install_.CataloguePath(),
                 "CREATE TRIGGER NoInserts BEFORE INSERT ON Empresas BEGIN SELECT RAISE(ABORT, 'no se puede'); END");
  {
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Failed);
    ASSERT_EQ(boxes.shown().size(), 1u);
  }
  const Texts left = CompanyFolderFiles();
  // One copy and not two: the save stops at the first row that fails, so the second company's file
  // is not touched.
  ASSERT_EQ(left.size(), 1u) << "the first company's copy stays without its row";
  EXPECT_TRUE(CatalogueRows().empty());
  RunOnCatalogue(install_.CataloguePath(), "DROP TRIGGER NoInserts");

  ScriptedMessageBoxes boxes;
  // The same list is saved again without a new scan, so the save itself has to notice the copy
  // left in the folder.
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Done);
  EXPECT_EQ(boxes.Texts(), Texts{"Se cargaron 2 empresas al catálogo."});
  Texts files = CompanyFolderFiles();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (Texts{"TsleDos.md_", "TsleUno.md_"})) << "no second copy";
  std::map<std::string, std::string> stored;
  for (const CatalogueRow& row : CatalogueRows()) stored[row.identifier] = row.location;
  EXPECT_EQ(stored, (std::map<std::string, std::string>{{"DOS", CompanyPath("TsleDos.md_")},
                                                        {"UNO", CompanyPath("TsleUno.md_")}}));
}

TEST_F(CatalogueWriter, ACompanyStoredByAnotherLoaderWhileItsFileWasCopiedIsNotStoredAgain) {
  for (const char* name : {"TsleUno.md_", "TsleDos.md_"})
    sample::CreateCompanyFile(elsewhere_.path() + name, {.name = name, .guid = std::string("ID-") + name});
  const std::vector<CompanyRow> companies = ScanOf(elsewhere_.path());
  // The other loader stores Uno, with its own copy, the instant this one's copy is complete.
  SetFaultPoint([this](const std::string& step) {
    // The function is called at other steps too. It acts only once Uno's copy has its final name,
    // when the check before copying is past and the row is not yet added.
    if (step != "renamed to " + CompanyPath("TsleUno.md_")) return;
    db::Connection other;
    // A connection of its own makes the row arrive as one from another program would, not through
    // the connection the save is using.
    other.Open(JetConnectionText(install_.CataloguePath(), CatalogueDatabasePassword()), 30);
    db::Recordset table;
    table.Open("Empresas", other, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
    table.AddNew();
    table.SetField("NomEmpresa", db::FieldValue::Text("TsleUno.md_"));
    table.SetField("GUID_EMS", db::FieldValue::Text("ID-TsleUno.md_"));
    // The row points to a different file, so no row needs the copy this save has just made and the
    // save can delete it.
    table.SetField("Ubicacion", db::FieldValue::Text(CompanyPath("Tsle00000.md_")));
    table.Update();
  });
  ScriptedMessageBoxes boxes;
  const Outcome saved = SaveCatalogue(Catalogue(), folders_, companies);
  // Reset before the checks. The function holds this test object's pointer and must not be called
  // after the test has ended.
  SetFaultPoint(nullptr);
  EXPECT_EQ(saved, Outcome::Done);
  EXPECT_EQ(boxes.Texts(), (Texts{"Se cargaron 1 empresas al catálogo.\r\n\r\nYa estaban en el catálogo, por lo que "
                                  "no se cargaron de nuevo:\r\nTsleUno.md_ (" + elsewhere_.path() + "TsleUno.md_)"}));
  std::multiset<std::string> identifiers;
  for (const CatalogueRow& row : CatalogueRows()) identifiers.insert(row.identifier);
  EXPECT_EQ(identifiers, (std::multiset<std::string>{"ID-TsleDos.md_", "ID-TsleUno.md_"}));
  EXPECT_EQ(CompanyFolderFiles(), Texts{"TsleDos.md_"}) << "the copy made for nothing went again";
}

TEST_F(CatalogueWriter, ALatestInvoiceTextLongerThanTheColumnIsCut) {
  sample::CreateCompanyFile(CompanyPath("TsleLarga.md_"), {.guid = "L", .invoices = {{"ABCDEFGHIJ", 123456}}});
  const std::vector<CompanyRow> companies = ScanOf(CompanyFolder());
  // The scan keeps the full 29 characters; the cut to the column's 25 happens in the save.
  // "Factura No. " takes 12, the series 10, and "-12" the last three.
  ASSERT_EQ(companies.at(0).latestInvoice, "Factura No. ABCDEFGHIJ-123456");
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Done);
  ASSERT_EQ(CatalogueRows().size(), 1u);
  EXPECT_EQ(CatalogueRows()[0].latestInvoice, "Factura No. ABCDEFGHIJ-12");  // UltimaDeclara holds 25
}

TEST_F(CatalogueWriter, NothingMarkedIsReported) {
  sample::CreateCompanyFile(CompanyPath("TsleA.md_"), {.guid = "A"});
  UseCatalogue({.companies = {{"A", "A", CompanyPath("TsleA.md_"), 2026}}});
  sample::CreateCompanyFile(CompanyPath("TsleB.md_"), {.guid = "B"});
  std::vector<CompanyRow> companies = ScanOf(CompanyFolder());
  // With A already in the catalogue and B unticked, no row is left to save. The outcome is still
  // Done, although the message carries the error icon.
  companies.at(RowOfFile(companies, "TsleB.md_")).importState = ImportState::NotToImport;
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(SaveCatalogue(Catalogue(), folders_, companies), Outcome::Done);
  EXPECT_EQ(boxes.Texts(), (Texts{"No fue posible importar ninguna empresa."}));
  EXPECT_EQ(boxes.shown()[0].title, "Cargar Empresas");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(CatalogueRows().size(), 1u);
}

TEST_F(CatalogueWriter, ClearCatalogueEmptiesTheTableAndTheNextScanMarksEveryCompany) {
  sample::CreateCompanyFile(CompanyPath("TsleA.md_"), {.guid = "A"});
  UseCatalogue({.companies = {{"A", "A", CompanyPath("TsleA.md_"), 2026}, {"Z", "Z", "", 2026}}});
  ScriptedMessageBoxes boxes;
  EXPECT_EQ(ClearCatalogue(Catalogue()), Outcome::Done);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(CatalogueRows().empty());
  // As the window shows the next scan: its rows in the grid, the marks drawn.
  ui::GridModel grid = Scan();
  RefreshImportMarks(grid, true);
  // Row 3 holds the one company of the folder. With its catalogue row gone it counts as new again,
  // so its mark is 1.
  EXPECT_EQ(CellOf(grid, 3, "EMS_IMP_CAT0"), "1");
  EXPECT_EQ(CellOf(grid, 3, "EMS_IMP_CAT2"), "Importar Empresa");
}

// A catalogue connection that is not open: the first use of it fails.
TEST_F(CatalogueWriter, FailuresWithoutTheCatalogueAreReported) {
  db::Connection closed;
  const std::string error = "\r\nError # 3704; No se permite realizar esta operación si el objeto está cerrado.";
  struct Case {
    const char* title;
    std::function<Outcome()> act;
  } cases[] = {
      {"Borrar datos de las empresas", [&] { return ClearCatalogue(closed); }},
      {"Cargar empresas", [&] { return SaveCatalogue(closed, folders_, {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(c.act(), Outcome::Failed);
    EXPECT_EQ(boxes.Texts(), (Texts{"Error al abrir la base de datos de la seleccion de empresas" + error}));
    EXPECT_EQ(boxes.shown()[0].title, c.title);
  }
}

}  // namespace
