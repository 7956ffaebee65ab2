#include "catalogue_loader/company_file_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "catalogue_loader/database_changes.h"
#include "common/modVLM_Comun.h"

namespace {

constexpr int kTimeoutSeconds = 30;

void OpenTable(db::Recordset& table, const std::string& source, db::Connection& connection,
               db::CommandType type = db::CommandType::Table) {
  table.Open(source, connection, db::CursorType::Keyset, db::LockType::Pessimistic, type);
}

// A number with at least `digits` digits ("000"); Null gives empty text.
std::string FormatDigits(const db::FieldValue& value, int digits) {
  if (value.IsNull()) return {};
  const long long number = std::llround(value.AsReal());
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%0*lld", number < 0 ? "-" : "", digits, std::llabs(number));
  return buffer;
}

// "Factura No. " + series and "-" when there is a series + number: the invoice entered last.
std::string LatestInvoiceText(db::Connection& company) {
  db::Recordset invoices;
  OpenTable(invoices, "SELECT IdFact, Serie, NoFact FROM Facturas ORDER BY IdFact DESC", company,
            db::CommandType::Text);
  if (invoices.IsEOF()) return "-";
  const std::string series = invoices.Field("Serie").AsText();
  return "Factura No. " + (series.empty() ? std::string() : series + "-") + FormatDigits(invoices.Field("NoFact"), 3);
}

// The file's identifier; a Null one is replaced by a new identifier saved into the file.
std::string CompanyIdentifier(db::Connection& company, const std::string& path, const std::string& installationCode,
                              CompanyIdentifiers& identifiers) {
  db::Recordset general;
  OpenTable(general, "DatosGenerales", company);
  db::FieldValue stored = general.Field("GUID_EMS");
  if (!stored.IsNull()) return stored.AsText();
  const std::string identifier = identifiers.Next(installationCode);
  SaveCompanyIdentifier(general, path, identifier);
  return identifier;
}

// What the import column says of a company: nothing for one the catalogue has; for another,
// whether its file is loaded where it is or copied into the program company folder.
const char* ImportText(bool inCatalogue, bool inProgramCompanyFolder) {
  if (inCatalogue) return "-";
  return inProgramCompanyFolder ? "Cargar al Catálogo" : "Importar Empresa";
}

}  // namespace

CompanyRow ReadCompanyFile(const std::string& path, const LoaderFolders& folders, db::Recordset& catalogue,
                           const std::string& installationCode, CompanyIdentifiers& identifiers,
                           std::string& failureText) {
  failureText = "Error al abrir el archivo : " + path;
  db::Connection company;
  company.Open(JetConnectionText(path, CompanyFilePassword()), kTimeoutSeconds);

  failureText = "Error al cargar los datos del archivo : " + path;
  const std::string latestInvoice = LatestInvoiceText(company);
  const std::string identifier = CompanyIdentifier(company, path, installationCode, identifiers);

  db::Recordset companyTable;
  OpenTable(companyTable, "Empresa", company);
  failureText = "Error al leer los datos del archivo : " + path;

  catalogue.Find("GUID_EMS", identifier);
  const bool inCatalogue = !catalogue.IsEOF();
  const std::string folder = FolderOf(path);

  CompanyRow read;
  read.catalogueId = inCatalogue ? catalogue.Field("IdEmp").AsText() : "0";
  read.importState = inCatalogue ? ImportState::InCatalogue : ImportState::ToImport;
  read.identifier = identifier;
  read.name = companyTable.Field("NombreEmp").AsText();
  read.folder = folder;
  read.fileName = FileNameOf(path);
  read.catalogueState = inCatalogue ? "En Catálogo" : "-";
  read.importText = ImportText(inCatalogue, EqualsIgnoringCase(folder, folders.ProgramCompanyFolder()));
  read.fiscalYear = FormatDigits(companyTable.Field("EjercicioAct"), 4);
  read.latestInvoice = latestInvoice;
  return read;
}
