// SaveCatalogue and ClearCatalogue: the loader's changes to the catalogue table Empresas.
#include <cmath>
#include <cstdio>

#include "catalogue_loader/catalogue_grid.h"
#include "catalogue_loader/modEMS_Cargar.h"
#include "common/file_copy.h"
#include "common/modVLM_Comun.h"
#include "ui/message_box.h"

namespace {

const char* const kOpenFailure = "Error al abrir la base de datos de la seleccion de empresas";
constexpr size_t kLongestStoredName = 24;

// A grid row's values, by column key; keys the grid lacks leave text empty.
struct MarkedCompany {
  std::string identifier, name, folder, fileName, fiscalYear, latestInvoice;
};

MarkedCompany CompanyOfRow(const ui::GridModel& grid, int row) {
  auto cell = [&](const char* key) {
    const int column = ColumnWithKey(grid, key);
    return column < 0 ? std::string() : grid.Text(row, column);
  };
  return {cell("EMS_GUID"), cell("EMS_NOM"),      cell("EMS_UBIC"),
          cell("EMS_ARCH"), cell("EMS_DEC_EJER"), cell("EMS_DEC_ULTIMA")};
}

// The fiscal year as a whole number; an empty or non-numeric cell is an error, as the
// conversion always was.
long WholeNumber(const std::string& text) {
  double value = 0;
  if (!ParseNumber(text, value)) throw RuntimeError(RuntimeErrorKind::TypeMismatch);
  value = std::nearbyint(value);
  if (value < -2147483648.0 || value > 2147483647.0) throw RuntimeError(RuntimeErrorKind::Overflow);
  return static_cast<long>(value);
}

// The name a company data file gets in the program company folder: regular names stay,
// a backup's TslrE becomes Tsle, anything else gets Tsle in front; a name longer than 24
// characters keeps its first 20 and ends in .md_.
std::string StoredFileName(const std::string& name) {
  std::string stored;
  if (StartsWithIgnoringCase(name, "Tsle"))
    stored = name;
  else if (StartsWithIgnoringCase(name, "TslrE"))
    stored = "Tsle" + name.substr(5);
  else
    stored = "Tsle" + name;
  if (CharacterCount(stored) > kLongestStoredName) stored = LeftCharacters(stored, 20) + ".md_";
  return stored;
}

// The first of Tsle00000.md_, Tsle00001.md_, ... that the folder does not hold.
std::string FreeFileName(const std::string& folder) {
  for (long counter = 0;; ++counter) {
    char name[32];
    std::snprintf(name, sizeof name, "Tsle%05ld.md_", counter);
    if (!FileExists(folder + name, kAttrNormal, false)) return name;
  }
}

// Where the company's file is kept once stored, and whether it was copied there for this save.
struct StoredFile {
  std::string path;
  bool copied = false;
};

// Copies the company's file into the program company folder when it lies elsewhere. The copy
// appears under its name only when complete and never replaces a file.
StoredFile StoreCompanyFile(const MarkedCompany& company) {
  const std::string companyFolder = ProgramCompanyFolder();
  const std::string source = company.folder + company.fileName;
  std::string target = companyFolder + StoredFileName(company.fileName);
  if (FileExists(target, kAttrNormal, false))
    target = EqualsIgnoringCase(company.folder, companyFolder) ? source : companyFolder + FreeFileName(companyFolder);
  if (EqualsIgnoringCase(target, source)) return {target, false};
  AppError error;
  if (!CopyToNewFile(source, target, error)) throw error;
  return {target, true};
}

// The catalogue as it is now, not as it was when the grid was read or the save began: another
// loader may have stored the company since. A table opened anew, since a keyset's rows are
// those of its opening; opened and searched as the scan does.
bool InCatalogue(const std::string& identifier) {
  db::Recordset table;
  table.Open("Empresas", OpenCatalogue(), db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
  table.Find("GUID_EMS", identifier);
  const bool found = !table.IsEOF();
  table.Close();
  return found;
}

void AddCatalogueRow(db::Recordset& table, const MarkedCompany& company, long fiscalYear, const std::string& target) {
  const std::string storedName = FileNameOf(target);
  const std::string latestInvoice = LeftCharacters(company.latestInvoice, table.DefinedSize("UltimaDeclara"));
  table.AddNew();
  table.SetField("NomEmpresa", db::FieldValue::Text(company.name));
  table.SetField("RFC", db::FieldValue::Text(""));
  table.SetField("ArchEmp", db::FieldValue::Text(LeftCharacters(storedName, CharacterCount(storedName) - 4)));
  table.SetField("FechaAlta", db::FieldValue::Date(Now()));
  table.SetField("Ubicacion", db::FieldValue::Text(target));
  table.SetField("GUID_EMS", db::FieldValue::Text(company.identifier));
  table.SetField("EmpSelect", db::FieldValue::Text(""));
  table.SetField("PeriodoAct", db::FieldValue::Integer(fiscalYear));
  table.SetField("EnUso", db::FieldValue::Boolean(false));
  table.SetField("CantDeclara", db::FieldValue::Integer(0));
  table.SetField("UltimaDeclara", db::FieldValue::Text(latestInvoice));
  table.SetField("Estado", db::FieldValue::Text(""));
  table.SetField("ManejoEsp", db::FieldValue::Text(""));
  table.Update();
}

void ReportStored(int stored) {
  ui::ShowMessage("Se cargaron " + std::to_string(stored) + " empresas al catálogo.", "Cargar Empresas",
                  MB_ICONINFORMATION | MB_OK);
}

}  // namespace

bool SaveCatalogue(const ui::GridModel& grid) {
  std::string failureText = kOpenFailure;
  int stored = 0;
  db::Recordset table;
  try {
    table.Open("Empresas", OpenCatalogue(), db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
      if (grid.Text(row, kImportStateColumn) != "1") continue;
      const MarkedCompany company = CompanyOfRow(grid, row);
      // Whatever fails from here on fails for this company.
      failureText = "Error al cargar al catálogo la empresa " + (company.name.empty() ? "" : company.name + " ") +
                    "del archivo : " + company.folder + company.fileName;
      const long fiscalYear = WholeNumber(company.fiscalYear);
      // Stored by another loader since the scan: nothing is copied or stored twice.
      if (InCatalogue(company.identifier)) continue;
      // The row is added only once its file is complete in the program company folder.
      const StoredFile file = StoreCompanyFile(company);
      // Stored by another loader while the file was copied: the copy made for it goes again.
      if (file.copied && InCatalogue(company.identifier)) {
        DeleteFileQuietly(file.path);
        continue;
      }
      AddCatalogueRow(table, company, fiscalYear, file.path);
      ++stored;
    }
    if (stored > 0)
      ReportStored(stored);
    else
      ui::ShowMessage("No fue posible importar ninguna empresa.", "Cargar Empresas", MB_ICONERROR | MB_OK);
    return false;
  } catch (const AppError& error) {
    ui::ShowMessage(failureText + kLineBreak + error.Format(), "Cargar empresas", MB_ICONERROR | MB_OK);
    if (stored > 0) ReportStored(stored);
    return true;
  }
}

bool ClearCatalogue() {
  try {
    OpenCatalogue().Execute("DELETE * FROM Empresas");
    return false;
  } catch (const AppError& error) {
    ui::ShowMessage(kOpenFailure + std::string(kLineBreak) + error.Format(), "Borrar datos de las empresas",
                    MB_ICONERROR | MB_OK);
    return true;
  }
}
