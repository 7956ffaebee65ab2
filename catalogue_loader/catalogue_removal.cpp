#include "catalogue_loader/catalogue_removal.h"

#include "base/text.h"
#include "catalogue_loader/database_changes.h"
#include "common/file_copy.h"
#include "common/path_text.h"
#include "db/recordset.h"

namespace {

void OpenCatalogueTable(db::Recordset& table, db::Connection& catalogue) {
  table.Open("Empresas", catalogue, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
}

}  // namespace

bool RemoveFromCatalogue(db::Connection& catalogue, const std::string& identifier, long catalogueId) {
  // The row as the catalogue holds it now: another loader may have removed it since the scan.
  CatalogueEntry entry{catalogueId, "", identifier};
  bool found = false;
  {
    db::Recordset table;
    OpenCatalogueTable(table, catalogue);
    table.Find("GUID_EMS", identifier);
    while (!table.IsEOF() && table.Field("IdEmp").AsInteger() != catalogueId) {
      table.MoveNext();
      table.Find("GUID_EMS", identifier);
    }
    found = !table.IsEOF();
    if (found) entry.name = table.Field("NomEmpresa").AsText();
  }
  return found && RemoveCatalogueEntry(catalogue, entry);
}

std::vector<CatalogueEntry> CatalogueEntriesNaming(db::Connection& catalogue, const std::string& path) {
  std::vector<CatalogueEntry> entries;
  db::Recordset table;
  OpenCatalogueTable(table, catalogue);
  for (; !table.IsEOF(); table.MoveNext()) {
    const std::string location = table.Field("Ubicacion").AsText();
    // Another folder's spelling (a mapped drive, a share) is asked of the disk only for a row
    // of the same file name, so that rows of unreachable places cost no wait.
    const bool names = EqualsIgnoringCase(location, path) ||
                       (EqualsIgnoringCase(FileNameOf(location), FileNameOf(path)) && IsSameFile(location, path));
    if (!names) continue;
    entries.push_back({static_cast<long>(table.Field("IdEmp").AsInteger()), table.Field("NomEmpresa").AsText(),
                       table.Field("GUID_EMS").AsText()});
  }
  return entries;
}

bool RemoveCatalogueEntry(db::Connection& catalogue, const CatalogueEntry& entry) {
  return DeleteCatalogueRow(catalogue, entry.id, entry.name, entry.identifier);
}
