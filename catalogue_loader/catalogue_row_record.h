// The record's lines (/bitacora) for the rows the loader adds to the catalogue or takes out of it.
#pragma once

#include <string>

// A row of the company `name` with the identifier `identifier` (GUID_EMS) was added.
void RecordCatalogueRowAdded(const std::string& name, const std::string& identifier);
// Such a row was removed ("Quitar_EMA") or cleared with all others ("Elim_EMS").
void RecordCatalogueRowRemoved(const std::string& name, const std::string& identifier);
// `count` rows that another program added while the catalogue was cleared went with the others.
void RecordUnseenRowsRemoved(long count);
