// Rows leaving the catalogue table Empresas one by one: the Eliminar menu's removal of a company
// ("Quitar_EMA", its file stays) and the rows that name a company file deleted from the disk
// ("Elim_EMA").
#pragma once

#include <string>
#include <vector>

#include "db/connection.h"

// A row of Empresas: its row number, company name and identifier.
struct CatalogueEntry {
  long id = 0;  // IdEmp
  std::string name;
  std::string identifier;  // GUID_EMS
};

// Deletes the catalogue row `catalogueId` (IdEmp) of the company `identifier` (GUID_EMS). False
// when the catalogue no longer holds that row; AppError when it cannot be read or changed.
bool RemoveFromCatalogue(db::Connection& catalogue, const std::string& identifier, long catalogueId);

// The rows whose Ubicacion names the file at `path`: the same text, letter case ignored, or
// another spelling of the same file. AppError when the catalogue cannot be read.
std::vector<CatalogueEntry> CatalogueEntriesNaming(db::Connection& catalogue, const std::string& path);

// Deletes the row and records it. False when the catalogue no longer holds it; AppError when it
// cannot be changed.
bool RemoveCatalogueEntry(db::Connection& catalogue, const CatalogueEntry& entry);
