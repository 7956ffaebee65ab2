// One company as the loader knows it: what the scan reads of its file and of the catalogue, and
// whether it is to be imported. The scan makes a list of them, the save stores from one, and the
// window's grid shows it (catalogue_grid.h).
#pragma once

#include <string>

enum class ImportState {
  InCatalogue,  // the catalogue has the company: nothing to import
  ToImport,     // marked for import
  NotToImport,  // the mark taken away by the user
};

struct CompanyRow {
  std::string catalogueId;  // IdEmp of its catalogue row; "0" when the catalogue lacks it
  ImportState importState = ImportState::ToImport;
  std::string identifier;      // GUID_EMS
  std::string name;
  std::string folder;          // ends with a backslash
  std::string fileName;
  std::string catalogueState;  // "En Catálogo" or "-"
  std::string importText;
  std::string fiscalYear;
  std::string latestInvoice;

  std::string Path() const { return folder + fileName; }
};
