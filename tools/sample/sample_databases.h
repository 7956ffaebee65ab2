// Builds the installation's databases in the embedded format, for the sample-installation
// maker and the tests: the company-selection database and company data files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sample {

struct Invoice {
  std::optional<std::string> serie;  // Null when empty optional
  long number = 0;
};

struct CompanyFile {
  std::optional<std::string> name = "Empresa de Muestra, S.A. de C.V.";
  std::optional<long> fiscalYear = 2026;
  std::optional<std::string> guid;  // Null: the loader gives the file an identifier
  std::vector<Invoice> invoices;    // in entry order (IdFact grows)
  bool withFacturas = true;
  bool withGeneralRow = true;
};

struct CatalogueCompany {
  std::string name;
  std::string guid;
  std::string location;
  long fiscalYear = 2026;
};

struct Catalogue {
  std::optional<long> version = 1;  // DatosGenerales.Version; empty optional: Null
  bool withGeneralRow = true;
  bool withUsuarios = true;
  std::vector<bool> usersLoggedIn = {true, false, true};
  std::vector<CatalogueCompany> companies;
};

// Schema scripts, so that tests can build variants.
std::string CatalogueSchema(bool withUsuarios = true);
std::string CompanyFileSchema(bool withFacturas = true);

void CreateCatalogueDatabase(const std::string& path, const Catalogue& contents);
void CreateCatalogueDatabase(const std::string& path, const Catalogue& contents, const std::string& password);
void CreateCompanyFile(const std::string& path, const CompanyFile& contents);
void CreateCompanyFile(const std::string& path, const CompanyFile& contents, const std::string& password);

}  // namespace sample
