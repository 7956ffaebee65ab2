// The one process-wide connection to the company-selection database Tslems.md_.
#pragma once

#include <string>

#include "db/connection.h"

enum class CatalogueVersionCheck {
  None,          // the catalogue loader accepts any version
  RequireCurrent // the user unlocker accepts only Version = 1 in DatosGenerales
};

// Opens the company-selection database of the program folder. On failure one message box has
// been shown and the connection is closed and released. Never throws.
bool OpenCatalogueDatabase(const std::string& programFolder, CatalogueVersionCheck check);

// Closes and releases the connection, ignoring errors.
void CloseCatalogueDatabase();

// The open connection; null when there is none.
db::Connection* CatalogueConnection();
