// Tsl110_EMS, the company catalogue loader: lists the company data files of a folder in a
// grid, shows which ones the company-selection database knows, and stores in its catalogue
// (table Empresas) the ones the user marks.
#pragma once

#include <string>

#include "base/app_error.h"
#include "catalogue_loader/company_identifier.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "ui/grid_model.h"

// The whole program, as its entry point runs it: the start routine, then the window until it
// closes. Returns the exit code.
int RunLoaderProgram();

// The start routine: finds the main program, opens the company-selection database, sets the
// scan folder and opens frmEMS_Cargar. Every failure is reported in a message box.
void StartCatalogueLoader();

// The program folder (ends with a backslash), set once by the start routine.
const std::string& ProgramFolder();
void SetProgramFolder(const std::string& folder);
// The folder whose company data files the grid lists (ends with a backslash).
const std::string& ScanFolder();
void SetScanFolder(const std::string& folder);
// Program folder + "Empresas\": where the main program keeps its company data files.
std::string ProgramCompanyFolder();

// The catalogue connection the start routine opened; AppError when there is none.
db::Connection& OpenCatalogue();

// Lists the regular company files, then the backups, of the scan folder and reads each into a
// new data row of the laid-out grid; files without an identifier get one from `identifiers`.
// Returns true when the scan was abandoned (the user stopped it after a file could not be
// opened, or an error ended it; the rows added so far stay), false when it ran to the end, also
// when no file was found.
bool ScanCompanyFolder(ui::GridModel& grid, CompanyIdentifiers& identifiers);

// Reads one company data file into a new row at the end of the grid, giving the file an
// identifier (installation code first) when it has none and looking it up in the open
// catalogue table (whose cursor the caller has put on the first row). Returns false, with
// `openError` set and no row added, when the file cannot be opened. Any other failure throws
// AppError, `failureText` then naming the step under way.
bool ReadCompanyFile(const std::string& path, db::Recordset& catalogue, const std::string& installationCode,
                     CompanyIdentifiers& identifiers, ui::GridModel& grid, std::string& failureText,
                     AppError& openError);

// Stores every grid row marked for import as a new catalogue row, first copying its file into
// the program company folder under its stored name when needed. Reports the count. Returns
// true when an error ended the save (rows stored before it stay).
bool SaveCatalogue(const ui::GridModel& grid);

// Deletes every row of the catalogue. Returns true when that failed (reported).
bool ClearCatalogue();

// Deletes the catalogue row `catalogueId` (IdEmp) of the company `identifier` (GUID_EMS); the
// company's file stays. False when the catalogue no longer holds that row; AppError when the
// catalogue cannot be read or changed.
bool RemoveFromCatalogue(const std::string& identifier, long catalogueId);
