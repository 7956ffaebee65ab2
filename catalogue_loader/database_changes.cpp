/*
 * Changes the catalogue table and the identifier in a company file, and records what was changed.
 * While ProposesChanges() is true no database is written to, but the changes are still recorded.
 * Rows proposed for adding are remembered for the life of the process, and CatalogueHoldsCompany
 * looks there before it opens the table.
 */
#include "catalogue_loader/database_changes.h"

#include <set>

#include "base/text.h"
#include "common/change_record.h"
#include "common/proposed_changes.h"

namespace {

std::string RowText(const std::string& name, const std::string& identifier) {
  return "fila del catálogo " + name + " (" + identifier + ")";
}

// The identifiers (in upper case) of the rows a diagnosis would add.
std::set<std::string>& ProposedRows() {
  static std::set<std::string> rows;
  return rows;
}

}  // namespace

void AddCatalogueRow(db::Recordset& table, const std::string& name, const std::string& identifier,
                     const std::function<void()>& fill) {
  if (ProposesChanges()) {
    ProposedRows().insert(ToUpper(identifier));
  } else {
    table.AddNew();
    fill();
    table.Update();
  }
  RecordChange(RowText(name, identifier), "", "agregada");
}

// False when the delete matched no row; nothing is recorded then. A proposed delete does not look
// at the table and returns true.
bool DeleteCatalogueRow(db::Connection& catalogue, long id, const std::string& name, const std::string& identifier) {
  // A row number, not a text of the data, is all the statement carries.
  if (!ProposesChanges() && catalogue.Execute("DELETE * FROM Empresas WHERE IdEmp = " + std::to_string(id)) == 0)
    return false;
  RecordChange(RowText(name, identifier), "en el catálogo", "removida");
  return true;
}

void ClearCatalogueRows(db::Connection& catalogue, const std::vector<std::pair<std::string, std::string>>& rows) {
  // With 5 rows read and 7 deleted, the 5 are recorded by name and one more record tells of the
  // other 2. A proposed clearing counts the given rows, so it never makes that extra record.
  const long removed = ProposesChanges() ? static_cast<long>(rows.size()) : catalogue.Execute("DELETE * FROM Empresas");
  for (const auto& [name, identifier] : rows) RecordChange(RowText(name, identifier), "en el catálogo", "removida");
  // Rows another loader added between the reading and the delete went too.
  if (removed > static_cast<long>(rows.size()))
    RecordChange(std::to_string(removed - static_cast<long>(rows.size())) +
                     " filas del catálogo agregadas por otro programa mientras se vaciaba",
                 "en el catálogo", "removidas");
}

bool CatalogueHoldsCompany(db::Connection& catalogue, const std::string& identifier) {
  // A proposed row was not stored, so the table cannot answer for it. Upper case on both sides
  // makes the match ignore case.
  if (ProposesChanges() && ProposedRows().count(ToUpper(identifier))) return true;
  db::Recordset table;
  table.Open("Empresas", catalogue, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
  table.Find("GUID_EMS", identifier);
  const bool found = !table.IsEOF();
  table.Close();
  return found;
}

void SaveCompanyIdentifier(db::Recordset& general, const std::string& path, const std::string& identifier) {
  if (!ProposesChanges()) {
    general.SetField("GUID_EMS", db::FieldValue::Text(identifier));
    general.Update();
  }
  RecordChange("DatosGenerales.GUID_EMS de " + path, "", identifier);
}
