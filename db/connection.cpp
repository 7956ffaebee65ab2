#include "db/connection.h"

#include "db/ado_engine.h"
#include "db/connection_text.h"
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
  if (IsJetDatabaseFile(parsed.DataSource()))
    engine_ = OpenAdoConnection(parsed, timeoutSeconds);
  else
    engine_ = OpenEmbeddedConnection(parsed, timeoutSeconds);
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
    throw AppError{3704, "Operation is not allowed when the object is closed."};
  return *engine_;
}

}  // namespace db
