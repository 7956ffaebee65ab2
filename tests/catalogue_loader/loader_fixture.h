// An installation with an open catalogue connection, the loader's folders set, and helpers
// that make company files and read the catalogue back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/clock.h"
#include "catalogue_loader/company_identifier.h"
#include "catalogue_loader/company_row.h"
#include "catalogue_loader/company_scan.h"
#include "catalogue_loader/loader_folders.h"
#include "db/connection.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/test_files.h"
#include "tools/sample/sample_databases.h"
#include "ui/grid_model.h"

// A row of Empresas as stored.
struct CatalogueRow {
  long id = 0;
  std::string name, rfc, file, location, identifier, selected, status, special, latestInvoice;
  double addedOn = 0;
  long fiscalYear = 0, declarations = 0;
  bool inUse = true;
};

// The rows of Empresas of a company-selection database, read through a connection of their own.
std::vector<CatalogueRow> CatalogueRowsOf(const std::string& cataloguePath);
// Their company names, sorted.
std::vector<std::string> CatalogueNamesOf(const std::string& cataloguePath);

class LoaderTest : public ::testing::Test {
 protected:
  // Main program, catalogue (with `companies`), Empresas\ folder; the catalogue is opened
  // and the scan folder is the program company folder.
  void SetUp() override;
  void TearDown() override;

  void UseCatalogue(const sample::Catalogue& contents);
  std::string CompanyFolder() const { return install_.programFolder() + "Empresas\\"; }
  std::string CompanyPath(const std::string& name) const { return CompanyFolder() + name; }

  // The open catalogue connection.
  db::Connection& Catalogue() const;

  // The company rows of a scan of the scan folder. Fails the test when the scan ends otherwise
  // than `expected`.
  std::vector<CompanyRow> ScanRows(ScanOutcome expected = ScanOutcome::Completed);
  // Those rows in the laid-out grid, as the window's load leaves it (marks not yet drawn).
  ui::GridModel Scan(ScanOutcome expected = ScanOutcome::Completed);
  std::vector<CatalogueRow> CatalogueRows() const { return CatalogueRowsOf(install_.CataloguePath()); }

  InstallationFixture install_;
  TempFolder elsewhere_;  // a folder outside the installation
  // The folders the catalogue functions are given, as the window gives them.
  LoaderFolders folders_;
  // The test's own, as the window owns one for all its scans.
  CompanyIdentifiers identifiers_{Now};
};

// The text of a data row's cell by column key.
std::string CellOf(const ui::GridModel& grid, int row, const std::string& key);
// The data rows' texts of one column.
std::vector<std::string> ColumnOf(const ui::GridModel& grid, const std::string& key);
// The data row whose file name is `name`; -1 when none.
int RowOfFile(const ui::GridModel& grid, const std::string& name);
// The place in the list of the company whose file name is `name`; -1 when none.
int RowOfFile(const std::vector<CompanyRow>& companies, const std::string& name);
// The identifier stored in a company file (DatosGenerales.GUID_EMS); "<Null>" for Null.
std::string StoredIdentifier(const std::string& path);
// Makes the catalogue refuse to delete its rows (each delete fails with an error of the
// database), as a catalogue that cannot be written does.
void RefuseCatalogueDeletes(const std::string& cataloguePath);
// Runs a statement on the catalogue through a connection of its own (triggers that refuse rows).
void RunOnCatalogue(const std::string& cataloguePath, const std::string& statement);
// A fixed clock at the given time.
void SetFixedClock(int year, int month, int day, int hour, int minute, int second);
