// The loader's companies as the data rows of grdEMS show them: each text in the column of its
// key. Only the window turns rows into grid rows and back.
#pragma once

#include <vector>

#include "catalogue_loader/company_row.h"
#include "ui/grid_model.h"

// Writes the company into data row `row` of the laid-out grid: each keyed column its text, the
// dividers "." on the colour of the area outside the cells, the check column nothing (its
// picture is drawn with the import marks).
void WriteCompanyRow(ui::GridModel& grid, int row, const CompanyRow& company);

// The company of data row `row`; a text whose column the grid lacks stays empty, a state cell
// that holds no state reads as NotToImport.
CompanyRow ReadCompanyRow(const ui::GridModel& grid, int row);

// The grid's data rows replaced by the companies, in their order, each made the current row as
// it is written (the last stays current). The marks are not drawn.
void WriteCompanyRows(ui::GridModel& grid, const std::vector<CompanyRow>& companies);

// The companies of the grid's data rows, in the grid's order.
std::vector<CompanyRow> ReadCompanyRows(const ui::GridModel& grid);
