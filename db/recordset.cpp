/*
 * Forwards each call to the engine object that the connection supplies in Open, and turns use
 * without one into ADO's closed-object error. Open comes first; Close drops the engine, and Open
 * may then be called again.
 */
#include "db/recordset.h"

#include "db/connection.h"
#include "db/engine.h"
#include "db/engine_errors.h"

namespace db {

Recordset::Recordset() = default;

Recordset::~Recordset() {
  // An exception leaving a destructor would end the program.
  try {
    Close();
  } catch (...) {
  }
}

void Recordset::Open(const std::string& source, Connection& connection, CursorType cursorType,
                     LockType lockType, CommandType commandType) {
  // The old engine goes first, so a failed Open leaves the recordset closed.
  Close();
  engine_ = connection.Engine().OpenRecordset(source, commandType, cursorType, lockType);
}

void Recordset::Close() {
  if (!engine_) return;
  // Emptying engine_ before the call leaves this object closed even if the engine's Close throws.
  auto engine = std::move(engine_);
  engine->Close();
}

long Recordset::State() const {
  // A recordset is closed with its connection too.
  try {
    return engine_ && engine_->IsOpen() ? kStateOpen : kStateClosed;
  } catch (const AppError&) {
    return kStateClosed;
  }
}

bool Recordset::IsBOF() { return Engine().IsBOF(); }
bool Recordset::IsEOF() { return Engine().IsEOF(); }
void Recordset::MoveFirst() { Engine().MoveFirst(); }
void Recordset::MoveNext() { Engine().MoveNext(); }
long Recordset::RecordCount() { return Engine().RecordCount(); }
std::vector<std::string> Recordset::FieldNames() { return Engine().FieldNames(); }
FieldValue Recordset::Field(const std::string& name) { return Engine().Field(name); }
long Recordset::DefinedSize(const std::string& name) { return Engine().DefinedSize(name); }
void Recordset::SetField(const std::string& name, const FieldValue& value) { Engine().SetField(name, value); }
void Recordset::AddNew() { Engine().AddNew(); }
void Recordset::Update() { Engine().Update(); }
void Recordset::Find(const std::string& column, const std::string& value) { Engine().Find(column, value); }

// Closing the connection leaves engine_ set; the SQLite engine then raises the same error from its
// own check.
RecordsetEngine& Recordset::Engine() {
  if (!engine_)
    throw ObjectClosedError();
  return *engine_;
}

}  // namespace db
