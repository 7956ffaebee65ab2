#include "common/catalogue_connection.h"

#include <exception>
#include <memory>

#include "base/text.h"
#include "common/database_passwords.h"
#include "common/directory_search.h"
#include "common/file_presence.h"
#include "common/product.h"
#include "common/proposed_changes.h"
#include "common/run_outcome.h"
#include "db/recordset.h"
#include "ui/message_box.h"
#include "ui/pending_events.h"

namespace {

constexpr int kTimeoutSeconds = 30;

std::unique_ptr<db::Connection>& Catalogue() {
  static std::unique_ptr<db::Connection> connection;
  return connection;
}

std::string StateFailureText(long state) {
  switch (state) {
    case 0: return "No fue posible realizar la conexión con la Selección de Empresas";
    case 2: return "Ocurrieron errores internos en la Conexión";
    case 3: return "La Conexión ha sido denegada";
    case 4: return "La Conexión fue cancelada";
    case 5: return "Ocurrieron Eventos no Deseados en la Conexión";
    default: return {};
  }
}

bool VersionIsCurrent(db::Recordset& table) {
  if (table.IsEOF()) return false;
  db::FieldValue version = table.Field("Version");
  return !version.IsNull() && version.AsReal() == 1.0;
}

// A catalogue that is not there at all, or of another version, is a refusal of the run; one that
// is there and does not open is a failure.
enum class FailureKind { Failure, Refusal };

bool ReportFailure(std::string failureText, const AppError& lastError, FailureKind kind = FailureKind::Failure) {
  if (failureText.empty()) failureText = lastError.Format();
  const std::string text = "Error al abrir la Base de Datos de la Selección de Empresas." + std::string(kLineBreak) + failureText;
  const char* const title = "Abriendo la Base de Datos de la Selección de Empresas";
  if (kind == FailureKind::Refusal)
    ShowRefusal(text, title);
  else
    ShowFailure(text, title);
  CloseCatalogueDatabase();
  return false;
}

}  // namespace

db::Connection* CatalogueConnection() { return Catalogue().get(); }

void CloseCatalogueDatabase() {
  if (!Catalogue()) return;
  try {
    Catalogue()->Close();
  } catch (...) {
    // Whatever the engine reports, the connection is let go.
  }
  Catalogue().reset();
}

namespace {

// Opens the catalogue database found at `path` and checks its version.
bool OpenFound(const std::string& path, CatalogueVersionCheck check) {
  std::string failureText;
  AppError lastError;
  Catalogue() = std::make_unique<db::Connection>();
  const std::string connectionText = JetConnectionText(path, CatalogueDatabasePassword());
  try {
    Catalogue()->Open(connectionText, kTimeoutSeconds);
  } catch (const AppError& first) {
    failureText = "Error al cargar la base de datos # " + std::to_string(first.number) + "; " + first.description;
    try {
      Catalogue()->Open(connectionText, kTimeoutSeconds);
      failureText.clear();
    } catch (const AppError& second) {
      return ReportFailure(failureText, second);
    }
  }

  long state = Catalogue()->State();
  if (state != db::kStateOpen) {
    failureText = StateFailureText(state);
    if (!failureText.empty()) return ReportFailure(failureText, lastError);
  }

  ui::ProcessPendingEvents();
  db::Recordset general;
  try {
    general.Open("DatosGenerales", *Catalogue(), db::CursorType::Keyset, db::LockType::Pessimistic,
                 db::CommandType::Table);
  } catch (const AppError& error) {
    return ReportFailure("", error);
  }

  if (check == CatalogueVersionCheck::RequireCurrent) {
    bool current = false;
    try {
      current = VersionIsCurrent(general);
    } catch (const AppError& error) {
      lastError = error;
    }
    general.Close();
    if (!current) {
      return ReportFailure(std::string("La base de datos de la Selección de Empresas no pertenece a la versión actual de ") +
                               kProductName + ", Favor de Verificar...",
                           lastError, FailureKind::Refusal);
    }
  }
  return true;
}


bool Open(const std::string& programFolder, CatalogueVersionCheck check) {
  AppError lastError;

  if (Catalogue() && Catalogue()->State() != db::kStateClosed) CloseCatalogueDatabase();
  ui::ProcessPendingEvents();

  const std::string path = programFolder + kCatalogueFile;
  if (FirstDirectoryEntry(path, kAttrNormal).empty())
    return ReportFailure("No se puede localizar el Archivo de la Selección de Empresas.", lastError, FailureKind::Refusal);

  // Read-only, hidden or system would keep the engine from writing: only archive is left while it
  // opens. The change is recorded once the catalogue is taken; a failure or a refusal gives the
  // file back its attributes, so that it changes nothing.
  const int attributes = FileAttributesOf(path);
  const bool reset = attributes != kAttrNormal && attributes != kAttrArchive;
  if (reset && ProposesChanges()) SetFileAttributesRecorded(path, kAttrArchive);
  const bool resetNow = reset && !ProposesChanges() && SetFileAttributesTo(path, kAttrArchive);
  bool opened = false;
  try {
    opened = OpenFound(path, check);
  } catch (...) {
    CloseCatalogueDatabase();
    if (resetNow) SetFileAttributesTo(path, attributes);
    throw;
  }
  if (resetNow) {
    if (opened)
      RecordAttributesChanged(path, attributes, kAttrArchive);
    else
      SetFileAttributesTo(path, attributes);
  }
  return opened;
}

}  // namespace

bool OpenCatalogueDatabase(const std::string& programFolder, CatalogueVersionCheck check) {
  // An error of no kind the steps expect (memory, a box that could not be shown) is reported
  // like any other failure of the open.
  try {
    try {
      return Open(programFolder, check);
    } catch (const AppError& error) {
      return ReportFailure("", error);
    } catch (const std::exception& error) {
      return ReportFailure("", UnexpectedError(error));
    } catch (...) {
      return ReportFailure("", UnknownError());
    }
  } catch (...) {
    // Not even the report could be shown.
    CloseCatalogueDatabase();
    return false;
  }
}
