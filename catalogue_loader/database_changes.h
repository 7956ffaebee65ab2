// The loader's changes to its databases, each made and recorded (/bitacora) here, or proposed by
// a diagnosis (common/proposed_changes.h): rows added to the catalogue or taken out of it, and
// the identifier a company file gets.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/recordset.h"

// A new row in the catalogue table `table` for the company `name` with the identifier
// `identifier` (GUID_EMS); `fill` sets its fields.
void AddCatalogueRow(db::Recordset& table, const std::string& name, const std::string& identifier,
                     const std::function<void()>& fill);
// Deletes the row IdEmp = `id` of the company; false when the catalogue held no such row.
bool DeleteCatalogueRow(db::Connection& catalogue, long id, const std::string& name, const std::string& identifier);
// Deletes every row of the catalogue; `rows` (name, identifier) as they were read just before.
void ClearCatalogueRows(db::Connection& catalogue, const std::vector<std::pair<std::string, std::string>>& rows);
// Whether the catalogue holds the company now, a row this run added (or would add) included.
// A table opened anew, since a keyset's rows are those of its opening.
bool CatalogueHoldsCompany(db::Connection& catalogue, const std::string& identifier);

// Saves a new identifier into the company file's general data, `general` positioned on its row.
void SaveCompanyIdentifier(db::Recordset& general, const std::string& path, const std::string& identifier);
