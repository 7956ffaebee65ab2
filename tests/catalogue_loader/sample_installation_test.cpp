// The sample installation of mkinstall.exe, scanned, marked and saved as the window does.
#include <windows.h>

#include <set>

#include "base/clock.h"
#include "base/text.h"
#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/catalogue_writer.h"
#include "catalogue_loader/company_grid_row.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_scan.h"
#include "common/catalogue_connection.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_message_boxes.h"

namespace {

using Texts = std::vector<std::string>;

// The installation lives under a temporary root, with its catalogue open and the clock held still
// for the whole test. Marks, scans and the save all work on this one catalogue connection.
class SampleInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT here skips the test body, yet TearDown still runs, so the closing there must
    // also cope with a catalogue that was not opened.
    ASSERT_EQ(MakeSampleInstallation(program_), 0u);
    ASSERT_TRUE(OpenCatalogueDatabase(program_, CatalogueVersionCheck::None));
    // Identifiers made during a scan contain the time, so it is fixed before the first Load: 2
    // March 2026, 10:15:30 gives the "20260302-101530-" the test expects.
    SetFixedClock(2026, 3, 2, 10, 15, 30);
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the catalogue is closed while root_ still
    // exists.
    CloseCatalogueDatabase();
    SetClock(nullptr);
    // These two files lie in the Windows folder, outside root_, and need their own removal.
    DeleteFileW(Widen(WindowsFolder() + "Tessa110.ina").c_str());
    DeleteFileW(Widen(WindowsFolder() + "Velmora.INI").c_str());
  }

  // The window's load: layout, scan, marks.
  ui::GridModel Load(const std::string& folder) {
    // The scan folder stays set after the load, so a later SaveCatalogue with folders_ sees the
    // folder of the latest Load.
    folders_.scan = folder;
    ui::GridModel grid;
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(SetUpGrid(grid), Outcome::Done);
    std::vector<CompanyRow> companies;
    EXPECT_EQ(ScanCompanyFolder(*CatalogueConnection(), folders_, companies, identifiers_), ScanOutcome::Completed);
    WriteCompanyRows(grid, companies);
    RefreshImportMarks(grid, true);
    return grid;
  }

  TempFolder root_;
  CompanyIdentifiers identifiers_{Now};  // the window's, for all its scans
  // The paths build on root_ and on one another, and members are initialised in declaration order,
  // so this order must be kept.
  const std::string program_ = root_.path() + "Tessaline\\";
  const std::string companies_ = program_ + "Empresas\\";
  const std::string backups_ = root_.path() + "Respaldos\\";
  LoaderFolders folders_{program_, companies_};  // as the window holds them
};

// One row as the grid should show it. checkBack and picture describe the cell in column 8,
// textColour the text in column 9.
struct ExpectedRow {
  std::string file;
  Texts cells;  // the thirteen columns in order; "*" is not compared
  ui::Colour checkBack;
  std::string picture;
  ui::Colour textColour;
};

// Rows are looked up by file name, so the order of the expected list does not matter, while the
// row count catches extra rows. A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectRows(const ui::GridModel& grid, const std::vector<ExpectedRow>& expected) {
  ASSERT_EQ(grid.RowCount(), kHeadingRows + static_cast<int>(expected.size()));
  for (const ExpectedRow& e : expected) {
    SCOPED_TRACE(e.file);
    const int row = RowOfFile(grid, e.file);
    ASSERT_GE(row, kHeadingRows);
    Texts cells;
    // at() throws if the grid has more columns than the expected row, and a grid with fewer yields
    // a shorter list that fails the comparison.
    for (int column = 0; column < grid.ColumnCount(); ++column)
      cells.push_back(e.cells.at(column) == "*" ? "*" : grid.Text(row, column));
    EXPECT_EQ(cells, e.cells);
    EXPECT_EQ(grid.Cell(row, 8).backColour, e.checkBack);
    EXPECT_EQ(grid.Cell(row, 8).picture, e.picture);
    EXPECT_EQ(grid.Cell(row, 9).foreColour, e.textColour);
    for (int divider : {6, 10}) EXPECT_EQ(grid.Cell(row, divider).backColour, grid.colours.emptyArea);
  }
}

// Loads the company folder, then the backups, and saves only the second grid. The box list covers
// all three steps.
TEST_F(SampleInstallation, ScanMarkAndSave) {
  ScriptedMessageBoxes boxes;
  const std::string made = InstallationCode() + "-20260302-101530-";
  const ui::Colour white = ui::GridModel().colours.back;
  ui::GridModel companies = Load(companies_);
  // Esperanza is already in the catalogue and gets no import mark. The other two are marked, and
  // only Norte receives a newly made identifier.
  ExpectRows(companies, {
                            {"TsleEsperanza.md_",
                             {"1", "0", "DEMO-20260105-140709-", "Abarrotes La Esperanza, S.A. de C.V.", companies_,
                              "TsleEsperanza.md_", ".", "En Catálogo", "", "-", ".", "2026", "Factura No. A-003"},
                             white,
                             "",
                             kImportColour},
                            {"TsleNorte.md_",
                             {"0", "1", made, "Transportes del Norte, S.C.", companies_, "TsleNorte.md_", ".", "-", "",
                              "Importar Empresa", ".", "2025", "Factura No. 007"},
                             kImportColour,
                             "Chk_Ok",
                             kImportColour},
                            {"TslePanaderia.md_",
                             {"0", "1", "DEMO-20251120-091500-", "Panadería Santa Fe", companies_, "TslePanaderia.md_",
                              ".", "-", "", "Importar Empresa", ".", "2026", "Factura No. 1234"},
                             kImportColour,
                             "Chk_Ok",
                             kImportColour},
                        });

  // The second load uses the same identifiers_, so its new identifiers carry on from Norte's:
  // Norte has the bare text, the backups the same text with "1" and "2" added.
  ui::GridModel backups = Load(backups_);
  ExpectRows(backups, {
                          {"TslrEFerreteria.md_",
                           {"0", "1", "*", "Ferretería El Clavo", backups_, "TslrEFerreteria.md_", ".", "-", "",
                            "Importar Empresa", ".", "2024", "Factura No. F-006"},
                           kImportColour,
                           "Chk_Ok",
                           kImportColour},
                          {"TslrEConsultores.md_",
                           {"0", "1", "*", "Consultores Asociados", backups_, "TslrEConsultores.md_", ".", "-", "",
                            "Importar Empresa", ".", "2026", "-"},
                           kImportColour,
                           "Chk_Ok",
                           kImportColour},
                      });
  // Made in the same second as Norte's, in the order the backups were read.
  const Texts identifiers = ColumnOf(backups, "EMS_GUID");
  EXPECT_EQ(identifiers, (Texts{made + "1", made + "2"}));
  EXPECT_TRUE(boxes.shown().empty());

  // "Guardar": the grid's rows as the window reads them back.
  EXPECT_EQ(SaveCatalogue(*CatalogueConnection(), folders_, ReadCompanyRows(backups)), Outcome::Done);
  // No box was shown before the save, so this single text is the save's own report.
  EXPECT_EQ(boxes.Texts(), (Texts{"Se cargaron 2 empresas al catálogo."}));
  std::set<std::string> locations;
  for (const CatalogueRow& row : CatalogueRowsOf(program_ + "Tslems.md_")) locations.insert(row.location);
  // The two backups are catalogued under the company folder with the file prefix Tsle:
  // TslrEFerreteria.md_ becomes TsleFerreteria.md_. Norte and Panaderia are absent because their
  // grid was not saved.
  EXPECT_EQ(locations, (std::set<std::string>{companies_ + "TsleEsperanza.md_", companies_ + "TsleFerreteria.md_",
                                              companies_ + "TsleConsultores.md_"}));
  // The saved company keeps the identifier its backup was given in the grid.
  EXPECT_EQ(StoredIdentifier(companies_ + "TsleFerreteria.md_"),
            CellOf(backups, RowOfFile(backups, "TslrEFerreteria.md_"), "EMS_GUID"));
}

}  // namespace
