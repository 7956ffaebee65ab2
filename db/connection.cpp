#include "db/connection.h"

#include "base/system_error.h"
#include "db/ado_engine.h"
#include "db/connection_text.h"
#include "db/engine_errors.h"
#include "db/engine.h"
#include "db/jet_signature.h"
#include "db/sqlite_engine.h"

namespace db {

Connection::Connection() = default;

Connection::~Connection() {
  try {
    Close();
  } catch (...) {
  }
}

void Connection::Open(const std::string& connectionText, int timeoutSeconds) {
  Close();
  ConnectionText parsed = ParseConnectionText(connectionText);
  unsigned long systemError = 0;
  switch (ClassifyDatabaseFile(parsed.DataSource(), systemError)) {
    case DatabaseFileKind::Jet: engine_ = OpenAdoConnection(parsed, timeoutSeconds); break;
    case DatabaseFileKind::Other: engine_ = OpenEmbeddedConnection(parsed, timeoutSeconds); break;
    // Neither engine may guess at a file it cannot read (the main program may hold it): the
    // system's reason, and the file is left alone.
    case DatabaseFileKind::Unreadable: throw SystemError(systemError);
  }
}

void Connection::Close() {
  if (!engine_) return;
  auto engine = std::move(engine_);
  engine->Close();
}

long Connection::State() const { return engine_ ? kStateOpen : kStateClosed; }

long Connection::Execute(const std::string& statement) { return Engine().Execute(statement); }

std::vector<std::string> Connection::TableNames() { return Engine().TableNames(); }

ConnectionEngine& Connection::Engine() {
  if (!engine_)
    throw ObjectClosedError();
  return *engine_;
}

}  // namespace db
