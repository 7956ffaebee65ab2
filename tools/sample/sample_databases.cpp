/*
 * Writes a new embedded database from a plain description of its rows. Both kinds of file take the
 * same path: the schema text is put together from the flags, CreateAndOpen makes the file and
 * connects to it, and one recordset is then opened on one table after another to append rows.
 * withUsuarios and withFacturas each decide both whether a table is in the schema and whether the
 * code that fills it runs, so the two uses must stay in step.
 */
#include "tools/sample/sample_databases.h"

#include "base/clock.h"
#include "common/database_passwords.h"
#include "db/connection.h"
#include "db/recordset.h"
#include "db/sqlite_engine.h"
#include "tools/sample/embedded_tables.h"

namespace sample {
namespace {

// Only an empty optional becomes Null. An optional holding "" is stored as an empty text, so a
// sample invoice can have a blank series or none at all.
db::FieldValue TextOrNull(const std::optional<std::string>& value) {
  return value ? db::FieldValue::Text(*value) : db::FieldValue::Null();
}

db::FieldValue NumberOrNull(const std::optional<long>& value) {
  return value ? db::FieldValue::Integer(*value) : db::FieldValue::Null();
}

// A new database file with its schema, opened on `connection`.
void CreateAndOpen(db::Connection& connection, const std::string& path, const std::string& password,
                   const std::string& schema) {
  // The file and its tables must exist before the connection opens them, and both calls need the
  // same password.
  db::CreateEmbeddedDatabase(path, password, schema);
  connection.Open(JetConnectionText(path, password), 30);
}

// The name is passed as a table, not as SQL, and the lock type is one that allows the callers'
// AddNew and Update.
void Open(db::Recordset& table, db::Connection& connection, const std::string& name) {
  table.Open(name, connection, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
}

}  // namespace

std::string CatalogueSchema(bool withUsuarios) {
  std::string schema = std::string("CREATE TABLE DatosGenerales (Version INTEGER, NombreSistema TEXT(50));") +
                       kEmpresasTable;
  if (withUsuarios) schema += kUsuariosTable;
  return schema;
}

std::string CompanyFileSchema(bool withFacturas) {
  std::string schema = std::string("CREATE TABLE DatosGenerales (GUID_EMS TEXT(40), Version INTEGER);") +
                       kEmpresaTable;
  if (withFacturas) schema += kFacturasTable;
  return schema;
}

void CreateCatalogueDatabase(const std::string& path, const Catalogue& contents) {
  CreateCatalogueDatabase(path, contents, CatalogueDatabasePassword());
}

void CreateCatalogueDatabase(const std::string& path, const Catalogue& contents, const std::string& password) {
  db::Connection connection;
  CreateAndOpen(connection, path, password, CatalogueSchema(contents.withUsuarios));
  db::Recordset table;
  // Without this row DatosGenerales still exists but is empty, whereas Usuarios is missing
  // altogether when its flag is off.
  if (contents.withGeneralRow) {
    Open(table, connection, "DatosGenerales");
    table.AddNew();
    table.SetField("Version", NumberOrNull(contents.version));
    table.SetField("NombreSistema", db::FieldValue::Text("Tessaline"));
    table.Update();
    // The same recordset is opened on the next table, so it has to be closed first.
    table.Close();
  }
  if (contents.withUsuarios) {
    Open(table, connection, "Usuarios");
    // Users are named by position: {true, false, true} gives Usuario1 and Usuario3 logged in and
    // Usuario2 not. IdUsuario is left out because SQLite numbers an INTEGER PRIMARY KEY itself.
    int n = 0;
    for (bool loggedIn : contents.usersLoggedIn) {
      table.AddNew();
      table.SetField("Usuario", db::FieldValue::Text("Usuario" + std::to_string(++n)));
      table.SetField("IsLog", db::FieldValue::Boolean(loggedIn));
      table.Update();
    }
    table.Close();
  }
  Open(table, connection, "Empresas");
  for (const CatalogueCompany& company : contents.companies) {
    table.AddNew();
    table.SetField("NomEmpresa", db::FieldValue::Text(company.name));
    table.SetField("RFC", db::FieldValue::Text(""));
    table.SetField("ArchEmp", db::FieldValue::Text(""));
    table.SetField("FechaAlta", db::FieldValue::Date(Now()));
    table.SetField("Ubicacion", db::FieldValue::Text(company.location));
    table.SetField("GUID_EMS", db::FieldValue::Text(company.guid));
    table.SetField("PeriodoAct", db::FieldValue::Integer(company.fiscalYear));
    table.SetField("EnUso", db::FieldValue::Boolean(false));
    table.SetField("CantDeclara", db::FieldValue::Integer(0));
    table.Update();
  }
}

void CreateCompanyFile(const std::string& path, const CompanyFile& contents) {
  CreateCompanyFile(path, contents, CompanyFilePassword());
}

void CreateCompanyFile(const std::string& path, const CompanyFile& contents, const std::string& password) {
  db::Connection connection;
  CreateAndOpen(connection, path, password, CompanyFileSchema(contents.withFacturas));
  db::Recordset table;
  if (contents.withGeneralRow) {
    Open(table, connection, "DatosGenerales");
    table.AddNew();
    table.SetField("GUID_EMS", TextOrNull(contents.guid));
    table.SetField("Version", db::FieldValue::Integer(1));
    table.Update();
    table.Close();
  }
  Open(table, connection, "Empresa");
  table.AddNew();
  table.SetField("NombreEmp", TextOrNull(contents.name));
  table.SetField("EjercicioAct", NumberOrNull(contents.fiscalYear));
  table.Update();
  table.Close();
  if (contents.withFacturas) {
    Open(table, connection, "Facturas");
    for (const Invoice& invoice : contents.invoices) {
      table.AddNew();
      table.SetField("Serie", TextOrNull(invoice.serie));
      table.SetField("NoFact", db::FieldValue::Integer(invoice.number));
      // The total is derived from the number, so a test can predict it: invoice 12 gets 1200.0.
      table.SetField("Total", db::FieldValue::Real(100.0 * invoice.number));
      table.Update();
    }
  }
}

}  // namespace sample
