/*
 * Gives a loader test a fresh installation with an open catalogue, then lets it compare what the
 * loader produced with what the database files hold. UseCatalogue swaps the catalogue file under
 * the shared connection; SetUp calls it with an empty catalogue, and TearDown closes that
 * connection and drops a clock the test has set. Scans run on the shared connection, and Scan lays
 * the rows of ScanRows out in a grid. The free functions that read or change a database open a
 * connection of their own, so they see what is stored in the file.
 */
#include "tests/catalogue_loader/loader_fixture.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "base/clock.h"
#include "base/ole_date.h"
#include "base/text.h"
#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/company_grid_row.h"
#include "common/catalogue_connection.h"
#include "common/database_passwords.h"
#include "db/connection.h"
#include "db/recordset.h"

void LoaderTest::SetUp() {
  install_.CreateMainProgram();
  MakeFolder(CompanyFolder());
  UseCatalogue({});
  folders_ = {install_.programFolder(), CompanyFolder()};
}

void LoaderTest::TearDown() {
  CloseCatalogueDatabase();
  SetClock(nullptr);
}

void LoaderTest::UseCatalogue(const sample::Catalogue& contents) {
  // The connection is closed before the delete because Windows normally refuses to delete a file
  // that is held open. The new catalogue replaces the old one whole; rows are not merged.
  CloseCatalogueDatabase();
  DeleteFileW(Widen(install_.CataloguePath()).c_str());
  install_.CreateCatalogue(contents);
  // A failed ASSERT returns from this function alone. After one in SetUp gtest skips the test
  // body, but a test that calls this itself runs on.
  ASSERT_TRUE(OpenCatalogueDatabase(install_.programFolder(), CatalogueVersionCheck::None));
}

db::Connection& LoaderTest::Catalogue() const {
  db::Connection* connection = CatalogueConnection();
  if (!connection) throw std::logic_error("the catalogue is not open");
  return *connection;
}

std::vector<CompanyRow> LoaderTest::ScanRows(ScanOutcome expected) {
  std::vector<CompanyRow> companies;
  // EXPECT, not ASSERT: the rows found so far are still returned when the outcome is another one.
  EXPECT_EQ(ScanCompanyFolder(Catalogue(), folders_, companies, identifiers_), expected);
  return companies;
}

ui::GridModel LoaderTest::Scan(ScanOutcome expected) {
  ui::GridModel grid;
  EXPECT_EQ(SetUpGrid(grid), Outcome::Done);
  WriteCompanyRows(grid, ScanRows(expected));
  return grid;
}

void RefuseCatalogueDeletes(const std::string& cataloguePath) {
  // The trigger is stored in the database file, so it also binds connections opened later, those
  // of another process included. It fires per row: a delete that matches no row still succeeds.
  RunOnCatalogue(cataloguePath,
                 "CREATE TRIGGER NoDeletes BEFORE DELETE ON Empresas BEGIN SELECT RAISE(ABORT, 'no se puede borrar'); END");
}

void RunOnCatalogue(const std::string& cataloguePath, const std::string& statement) {
  db::Connection connection;
  connection.Open(JetConnectionText(cataloguePath, CatalogueDatabasePassword()), 30);
  connection.Execute(statement);
}

std::vector<CatalogueRow> CatalogueRowsOf(const std::string& cataloguePath) {
  db::Connection connection;
  connection.Open(JetConnectionText(cataloguePath, CatalogueDatabasePassword()), 30);
  db::Recordset table;
  table.Open("Empresas", connection, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
  std::vector<CatalogueRow> rows;
  // An empty table starts at its end and gives an empty list. Rows keep the order in which the
  // recordset delivers them.
  for (; !table.IsEOF(); table.MoveNext()) {
    auto text = [&](const char* field) { return table.Field(field).AsText(); };
    CatalogueRow row;
    row.id = static_cast<long>(table.Field("IdEmp").AsInteger());
    row.name = text("NomEmpresa");
    row.rfc = text("RFC");
    row.file = text("ArchEmp");
    row.location = text("Ubicacion");
    row.identifier = text("GUID_EMS");
    row.selected = text("EmpSelect");
    row.status = text("Estado");
    row.special = text("ManejoEsp");
    row.latestInvoice = text("UltimaDeclara");
    row.addedOn = table.Field("FechaAlta").AsReal();
    row.fiscalYear = static_cast<long>(table.Field("PeriodoAct").AsInteger());
    row.declarations = static_cast<long>(table.Field("CantDeclara").AsInteger());
    row.inUse = table.Field("EnUso").AsBoolean();
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> CatalogueNamesOf(const std::string& cataloguePath) {
  std::vector<std::string> names;
  for (const CatalogueRow& row : CatalogueRowsOf(cataloguePath)) names.push_back(row.name);
  // Sorting makes the result independent of storage order. Duplicates stay, so a company stored
  // twice shows up twice.
  std::sort(names.begin(), names.end());
  return names;
}

std::string CellOf(const ui::GridModel& grid, int row, const std::string& key) {
  return grid.Text(row, ColumnWithKey(grid, key));
}

std::vector<std::string> ColumnOf(const ui::GridModel& grid, const std::string& key) {
  std::vector<std::string> texts;
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) texts.push_back(CellOf(grid, row, key));
  return texts;
}

int RowOfFile(const ui::GridModel& grid, const std::string& name) {
  // The result is a grid row that counts the fixed rows, so it can go straight to CellOf; the
  // overload for lists counts from 0.
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
    if (CellOf(grid, row, "EMS_ARCH") == name) return row;
  return -1;
}

int RowOfFile(const std::vector<CompanyRow>& companies, const std::string& name) {
  for (size_t i = 0; i < companies.size(); ++i)
    if (companies[i].fileName == name) return static_cast<int>(i);
  return -1;
}

std::string StoredIdentifier(const std::string& path) {
  db::Connection connection;
  connection.Open(JetConnectionText(path, CompanyFilePassword()), 30);
  db::Recordset general;
  general.Open("DatosGenerales", connection, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
  db::FieldValue value = general.Field("GUID_EMS");
  // The marker keeps Null apart from an empty text.
  return value.IsNull() ? "<Null>" : value.AsText();
}

void SetFixedClock(int year, int month, int day, int hour, int minute, int second) {
  const double now = MakeOleDate({year, month, day, hour, minute, second});
  // The time is captured by value, so the clock stands still until SetClock is called again, as
  // TearDown does.
  SetClock([now] { return now; });
}
