// RemoveFromCatalogue: the Eliminar menu's removal of one company from the catalogue table
// Empresas. Its company data file is not touched.
#pragma once

#include <string>

#include "db/connection.h"

// Deletes the catalogue row `catalogueId` (IdEmp) of the company `identifier` (GUID_EMS). False
// when the catalogue no longer holds that row; AppError when it cannot be read or changed.
bool RemoveFromCatalogue(db::Connection& catalogue, const std::string& identifier, long catalogueId);
