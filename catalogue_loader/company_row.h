// One company as a data row of grdEMS holds it: the texts of its keyed columns. The scan writes
// rows from it, the save and the window's commands read rows into it.
#pragma once

#include <string>

#include "ui/grid_model.h"

struct CompanyRow {
  std::string catalogueId;     // IdEmp of its catalogue row; "0" when the catalogue lacks it
  std::string importState;     // "0" in the catalogue, "1" to import, "2" not to import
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

// Writes the company into data row `row` of the laid-out grid: each keyed column its text, the
// dividers "." on the colour of the area outside the cells, the check column nothing (its
// picture is drawn with the import marks).
void WriteCompanyRow(ui::GridModel& grid, int row, const CompanyRow& company);

// The company of data row `row`; a text whose column the grid lacks stays empty.
CompanyRow ReadCompanyRow(const ui::GridModel& grid, int row);
