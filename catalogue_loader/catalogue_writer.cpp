#include "catalogue_loader/catalogue_writer.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "catalogue_loader/database_changes.h"
#include "catalogue_loader/load_titles.h"
#include "common/change_record.h"
#include "common/file_copy.h"
#include "common/file_lock.h"
#include "common/modVLM_Comun.h"
#include "common/run_outcome.h"
#include "common/unattended_run.h"
#include "db/recordset.h"
#include "ui/message_box.h"
#include "ui/wait_notice.h"

namespace {

const char* const kOpenFailure = "Error al abrir la base de datos de la seleccion de empresas";
constexpr size_t kLongestStoredName = 24;
constexpr int kTimeoutSeconds = 30;
// Companies named one per line in the final message; the rest are counted.
constexpr size_t kMostNamed = 20;
// One save at a time per catalogue, whatever process or machine saves: held from the first look
// at the catalogue to the last row, so that a second save finds stored what the first stored.
const char* const kSaveLockName = "~guardando-Tslems.md_";
// Far beyond a save of many large companies over a network; only a hung save is waited out.
constexpr int kLongestWaitMinutes = 10;

// A company marked for import.
struct MarkedCompany : CompanyRow {
  long long written = 0;  // the file's last-write time
};

// The companies marked for import, in list order, except that of several rows of one company
// (its file and its backups, which share the identifier) the file written last takes the place
// of the company's first row, the first of them when they were written at the same time. The
// others then find the company stored and are named as already in the catalogue.
std::vector<MarkedCompany> MarkedCompanies(const std::vector<CompanyRow>& companies) {
  std::vector<MarkedCompany> marked;
  std::map<std::string, size_t> firstOf;  // identifier in upper case -> its first row's place
  for (const CompanyRow& row : companies) {
    if (row.importState != ImportState::ToImport) continue;
    marked.push_back({row, LastWriteTimeOf(row.Path())});
    const MarkedCompany& company = marked.back();
    // An empty identifier names no company.
    if (company.identifier.empty()) continue;
    const auto [first, isFirst] = firstOf.emplace(ToUpper(company.identifier), marked.size() - 1);
    if (!isFirst && company.written > marked[first->second].written) std::swap(marked[first->second], marked.back());
  }
  return marked;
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

// The identifier stored in a company data file, read without writing one; empty when the file
// cannot be read or has none.
std::string IdentifierStoredIn(const std::string& path) {
  try {
    db::Connection company;
    company.Open(JetConnectionText(path, CompanyFilePassword()), kTimeoutSeconds);
    db::Recordset general;
    general.Open("DatosGenerales", company, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
    const db::FieldValue identifier = general.Field("GUID_EMS");
    return identifier.IsNull() ? std::string() : identifier.AsText();
  } catch (const AppError&) {
    return {};
  }
}

// The company files of the program company folder that no catalogue row names, by identifier
// in upper case, among them the copies an earlier save made and could not record (it was killed
// between the copy and the row, or the row was refused). Read once per save, when first needed.
class UnrecordedCopies {
 public:
  UnrecordedCopies(db::Connection& catalogue, const std::string& companyFolder)
      : catalogue_(catalogue), companyFolder_(companyFolder) {}

  // A copy of the company's file `source` among them: a file with the company's identifier and
  // the source's last-write time, which a copy keeps. Empty when there is none. (Another file
  // of the company, an older one, is no copy of this one.)
  std::string Of(const MarkedCompany& company, const std::string& source) {
    if (!files_) files_ = Read();
    const auto [first, last] = files_->equal_range(ToUpper(company.identifier));
    for (auto file = first; file != last; ++file)
      if (!EqualsIgnoringCase(file->second, source) && LastWriteTimeOf(file->second) == company.written)
        return file->second;
    return {};
  }

 private:
  std::multimap<std::string, std::string> Read() const {
    std::vector<std::string> recorded;
    db::Recordset table;
    table.Open("Empresas", catalogue_, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
    for (; !table.IsEOF(); table.MoveNext()) recorded.push_back(table.Field("Ubicacion").AsText());
    table.Close();
    std::multimap<std::string, std::string> files;
    // Every copy a save makes has a name of the first kind.
    for (const std::string& name : DirectoryEntries(companyFolder_ + "Tsle*.md*", kAttrNormal)) {
      const std::string path = companyFolder_ + name;
      bool isRecorded = false;
      for (const std::string& location : recorded) isRecorded = isRecorded || EqualsIgnoringCase(location, path);
      const std::string identifier = isRecorded ? std::string() : IdentifierStoredIn(path);
      if (!identifier.empty()) files.emplace(ToUpper(identifier), path);
    }
    return files;
  }

  db::Connection& catalogue_;
  const std::string companyFolder_;
  std::optional<std::multimap<std::string, std::string>> files_;
};

// Another loader's scan may be reading the company's file at this instant, which keeps it from
// being copied for a moment; the main program holds it for as long as it works with the
// company, and is not waited out.
constexpr int kHeldFileTries = 25;
constexpr double kHeldFileRetrySeconds = 0.2;

bool CopyCompanyFile(const std::string& source, const std::string& target, AppError& error) {
  for (int tries = 1; !CopyToNewFile(source, target, error); ++tries) {
    const bool held = error.number == ERROR_SHARING_VIOLATION || error.number == ERROR_LOCK_VIOLATION;
    if (!held || tries == kHeldFileTries) return false;
    WaitSeconds(kHeldFileRetrySeconds);
  }
  return true;
}

// Copies the company's file into the program company folder when it lies elsewhere, unless an
// earlier save left a copy of it there without its row: that copy is recorded instead of a
// second one. The copy appears under its name only when complete and never replaces a file.
StoredFile StoreCompanyFile(const MarkedCompany& company, const std::string& companyFolder,
                            UnrecordedCopies& unrecorded) {
  const std::string source = company.Path();
  std::string target = companyFolder + StoredFileName(company.fileName);
  if (FileExists(target, kAttrNormal, false))
    target = EqualsIgnoringCase(company.folder, companyFolder) ? source : companyFolder + FreeFileName(companyFolder);
  if (EqualsIgnoringCase(target, source)) return {target, false};
  const std::string earlierCopy = unrecorded.Of(company, source);
  if (!earlierCopy.empty()) return {earlierCopy, false};
  AppError error;
  if (!CopyCompanyFile(source, target, error)) throw error;
  return {target, true};
}

void AddCompanyRow(db::Recordset& table, const MarkedCompany& company, long fiscalYear, const std::string& target) {
  const std::string storedName = FileNameOf(target);
  const std::string latestInvoice = LeftCharacters(company.latestInvoice, table.DefinedSize("UltimaDeclara"));
  AddCatalogueRow(table, company.name, company.identifier, [&] {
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
  });
}

// One line per company, its name and its file, each after a line break; past the first few,
// a count of the rest.
std::string CompanyLines(const std::vector<MarkedCompany>& companies) {
  std::string lines;
  for (size_t i = 0; i < companies.size() && i < kMostNamed; ++i)
    lines += kLineBreak + companies[i].name + " (" + companies[i].Path() + ")";
  if (companies.size() > kMostNamed)
    lines += std::string(kLineBreak) + "y " + std::to_string(companies.size() - kMostNamed) + " más.";
  return lines;
}

// The count of companies stored, and those not stored because the catalogue had them. False
// when there is neither.
bool ReportSaved(int stored, const std::vector<MarkedCompany>& alreadyThere) {
  std::string text;
  if (stored > 0) {
    text = "Se cargaron " + std::to_string(stored) + " empresas al catálogo.";
    if (!alreadyThere.empty())
      text += std::string(kLineBreak) + kLineBreak + "Ya estaban en el catálogo, por lo que no se cargaron de nuevo:" +
              CompanyLines(alreadyThere);
  } else if (!alreadyThere.empty()) {
    text = "No se cargó ninguna empresa porque ya estaban en el catálogo:" + CompanyLines(alreadyThere);
  } else {
    return false;
  }
  ui::ShowMessage(text, kStoredCountTitle, MB_ICONINFORMATION | MB_OK);
  return true;
}

// Each company that was to be stored and is not, named in the record.
void NoteNotStored(const std::vector<MarkedCompany>& companies, size_t from) {
  for (size_t i = from; i < companies.size(); ++i)
    NoteFailure("No se cargó al catálogo la empresa " + companies[i].name + " del archivo : " + companies[i].Path());
}

// Takes the catalogue's save lock, waiting while another save holds it; by hand a small window
// says so. False when it could not be taken: reported, and the companies named.
bool LockCatalogueForSaving(const LoaderFolders& folders, const std::vector<MarkedCompany>& marked, FileLock& lock) {
  const std::string path = folders.program + kSaveLockName;
  std::unique_ptr<ui::WaitNotice> notice;
  const auto waiting = [&] {
    const std::string text = "Esperando a que termine otro programa que guarda empresas en el catálogo (hasta " +
                             std::to_string(kLongestWaitMinutes) + " minutos)…";
    RecordMessage(text);
    if (RunsUnattended()) return;
    try {
      notice = std::make_unique<ui::WaitNotice>("Esperando…", text);
    } catch (const AppError&) {
      // The wait goes on without its window.
    }
  };
  AppError error;
  const FileLock::Attempt attempt = lock.Take(path, kLongestWaitMinutes * 60.0, waiting, error);
  notice.reset();
  if (attempt == FileLock::Attempt::Held) return true;
  if (attempt == FileLock::Attempt::Busy)
    ShowFailure("No se cargó ninguna empresa: otro programa lleva más de " + std::to_string(kLongestWaitMinutes) +
                    " minutos guardando empresas en el catálogo (" + path + "). Inténtelo de nuevo más tarde.",
                kLoadTitle);
  else
    ShowFailure("No se pudo apartar el catálogo para guardar las empresas : " + path, error, kLoadTitle);
  NoteNotStored(marked, 0);
  return false;
}

}  // namespace

Outcome SaveCatalogue(db::Connection& catalogue, const LoaderFolders& folders,
                      const std::vector<CompanyRow>& companies) {
  std::string failureText = kOpenFailure;
  int stored = 0;
  std::vector<MarkedCompany> alreadyThere;
  const std::vector<MarkedCompany> marked = MarkedCompanies(companies);
  // Nothing to store changes nothing, and needs no turn.
  FileLock lock;
  if (!marked.empty() && !LockCatalogueForSaving(folders, marked, lock)) return Outcome::Failed;
  size_t next = 0;  // the company under way
  db::Recordset table;
  try {
    table.Open("Empresas", catalogue, db::CursorType::Keyset, db::LockType::Pessimistic, db::CommandType::Table);
    const std::string companyFolder = folders.ProgramCompanyFolder();
    UnrecordedCopies unrecorded(catalogue, companyFolder);
    for (; next < marked.size(); ++next) {
      const MarkedCompany& company = marked[next];
      // Whatever fails from here on fails for this company.
      failureText = "Error al cargar al catálogo la empresa " + (company.name.empty() ? "" : company.name + " ") +
                    "del archivo : " + company.Path();
      const long fiscalYear = WholeNumber(company.fiscalYear);
      // Stored by another loader since the scan, or from another of its files by this save:
      // nothing is copied or stored twice.
      if (CatalogueHoldsCompany(catalogue, company.identifier)) {
        alreadyThere.push_back(company);
        continue;
      }
      // The row is added only once its file is complete in the program company folder.
      const StoredFile file = StoreCompanyFile(company, companyFolder, unrecorded);
      // Stored by another loader while the file was copied: the copy made for it goes again.
      if (file.copied && CatalogueHoldsCompany(catalogue, company.identifier)) {
        DeleteFileQuietly(file.path);
        alreadyThere.push_back(company);
        continue;
      }
      AddCompanyRow(table, company, fiscalYear, file.path);
      ++stored;
    }
    table.Close();
    // The next save may go on while this one reports.
    lock.Release();
    if (!ReportSaved(stored, alreadyThere)) ShowFailure("No fue posible importar ninguna empresa.", kStoredCountTitle);
    return Outcome::Done;
  } catch (const AppError& error) {
    lock.Release();
    ShowFailure(failureText, error, kLoadTitle);
    // The one that failed and those after it are not in the catalogue: each is named.
    NoteNotStored(marked, next);
    ReportSaved(stored, alreadyThere);
    return Outcome::Failed;
  }
}

Outcome ClearCatalogue(db::Connection& catalogue) {
  try {
    // The rows as they were just before, for the record.
    std::vector<std::pair<std::string, std::string>> rows;  // name, identifier
    {
      db::Recordset table;
      table.Open("Empresas", catalogue, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
      for (; !table.IsEOF(); table.MoveNext())
        rows.emplace_back(table.Field("NomEmpresa").AsText(), table.Field("GUID_EMS").AsText());
    }
    ClearCatalogueRows(catalogue, rows);
    return Outcome::Done;
  } catch (const AppError& error) {
    ShowFailure(kOpenFailure, error, "Borrar datos de las empresas");
    return Outcome::Failed;
  }
}
