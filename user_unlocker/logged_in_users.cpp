#include "user_unlocker/logged_in_users.h"

#include "base/text.h"
#include "common/change_record.h"
#include "common/proposed_changes.h"
#include "db/recordset.h"

namespace {

// Columns that name a user, the most likely first.
const char* const kNameColumns[] = {"Usuario", "NomUsuario", "Nombre", "Login"};
// Parts of a column name that may hold a password: such a column is never written anywhere.
const char* const kSecretParts[] = {"clave", "contra", "pass", "pwd", "psw"};

bool MayHoldSecret(const std::string& column) {
  const std::string upper = ToUpper(column);
  for (const char* part : kSecretParts)
    if (upper.find(ToUpper(part)) != std::string::npos) return true;
  return false;
}

// The column users are named by: a known naming column, else the first that is neither the mark
// nor a possible secret; empty when there is none.
std::string NamingColumn(const std::vector<std::string>& columns) {
  for (const char* wanted : kNameColumns)
    for (const std::string& column : columns)
      if (EqualsIgnoringCase(column, wanted)) return column;
  for (const std::string& column : columns)
    if (!EqualsIgnoringCase(column, "IsLog") && !MayHoldSecret(column)) return column;
  return {};
}

}  // namespace

std::vector<std::string> LoggedInUsers(db::Connection& catalogue) {
  std::vector<std::string> users;
  db::Recordset table;
  table.Open("Usuarios", catalogue, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
  const std::string naming = NamingColumn(table.FieldNames());
  for (long row = 1; !table.IsEOF(); table.MoveNext(), ++row) {
    const db::FieldValue mark = table.Field("IsLog");
    if (mark.IsNull() || !mark.AsBoolean()) continue;
    const db::FieldValue name = naming.empty() ? db::FieldValue() : table.Field(naming);
    users.push_back(name.IsNull() ? "fila " + std::to_string(row) : name.AsText());
  }
  table.Close();
  return users;
}

void UnlockUsers(db::Connection& catalogue, const std::string& statement, const std::string& database) {
  const std::vector<std::string> users = LoggedInUsers(catalogue);
  if (!ProposesChanges()) catalogue.Execute(statement);
  for (const std::string& user : users) RecordChange("Usuarios.IsLog de " + database + ", usuario " + user, "True", "False");
}
