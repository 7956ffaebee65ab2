// Tsl110_EMS, the company catalogue loader: lists the company data files of a folder in a
// grid, shows which ones the company-selection database knows, and stores in its catalogue
// (table Empresas) the ones the user marks.
//
// Read top to bottom: this entry finds the program and opens the catalogue; frmEMS_Cargar
// owns the folders and runs the commands; company_scan, company_file_reader, catalogue_writer
// and catalogue_removal are the catalogue functions it calls, on the catalogue and the folders
// it hands them; company_row and catalogue_grid are the grid's layout beneath them.
#pragma once

#include <string>
#include <vector>

// The whole program as its entry point runs it, with the command line's arguments: without
// them the start routine, then the window until it closes; with /cargar:FOLDER /silencioso the
// folder's companies are loaded without a window. Returns the exit code
// (common/program_command_line.h).
int RunLoaderProgram(const std::vector<std::string>& arguments);

// The start routine: finds the main program, opens the company-selection database and opens
// frmEMS_Cargar on the program company folder. Every failure is reported in a message box.
// (Unattended, the same start loads the folder /cargar names instead: unattended_load.h.)
void StartCatalogueLoader();
