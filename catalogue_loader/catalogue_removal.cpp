// RemoveFromCatalogue: the Eliminar menu's removal of one company from the catalogue table
// Empresas. Its company data file is not touched.
#include <string>

#include "catalogue_loader/modEMS_Cargar.h"

bool RemoveFromCatalogue(const std::string& identifier, long catalogueId) {
  // The row as the catalogue holds it now: another loader may have removed it since the scan.
  bool found = false;
  {
    db::Recordset table;
    table.Open("Empresas", OpenCatalogue(), db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
    table.Find("GUID_EMS", identifier);
    while (!table.IsEOF() && table.Field("IdEmp").AsInteger() != catalogueId) {
      table.MoveNext();
      table.Find("GUID_EMS", identifier);
    }
    found = !table.IsEOF();
  }
  if (!found) return false;
  // A row number, not a text of the data, is all the statement carries.
  return OpenCatalogue().Execute("DELETE * FROM Empresas WHERE IdEmp = " + std::to_string(catalogueId)) > 0;
}
