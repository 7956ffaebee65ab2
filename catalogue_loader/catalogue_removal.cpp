#include "catalogue_loader/catalogue_removal.h"

#include "catalogue_loader/catalogue_row_record.h"
#include "db/recordset.h"

bool RemoveFromCatalogue(db::Connection& catalogue, const std::string& identifier, long catalogueId) {
  // The row as the catalogue holds it now: another loader may have removed it since the scan.
  bool found = false;
  std::string name;
  {
    db::Recordset table;
    table.Open("Empresas", catalogue, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
    table.Find("GUID_EMS", identifier);
    while (!table.IsEOF() && table.Field("IdEmp").AsInteger() != catalogueId) {
      table.MoveNext();
      table.Find("GUID_EMS", identifier);
    }
    found = !table.IsEOF();
    if (found) name = table.Field("NomEmpresa").AsText();
  }
  if (!found) return false;
  // A row number, not a text of the data, is all the statement carries.
  if (catalogue.Execute("DELETE * FROM Empresas WHERE IdEmp = " + std::to_string(catalogueId)) == 0) return false;
  RecordCatalogueRowRemoved(name, identifier);
  return true;
}
