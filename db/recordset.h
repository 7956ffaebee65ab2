// A recordset opened on a connection by table name or by statement, with keyset-cursor
// behaviour: rows are visited in order, fields read and (for tables) written back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "db/field_value.h"
#include "db/options.h"

namespace db {

class Connection;
class RecordsetEngine;

class Recordset {
 public:
  Recordset();
  ~Recordset();
  Recordset(const Recordset&) = delete;
  Recordset& operator=(const Recordset&) = delete;

  void Open(const std::string& source, Connection& connection, CursorType cursorType,
            LockType lockType, CommandType commandType);
  // Closes the recordset; does nothing when it is not open.
  void Close();
  // kStateOpen, or kStateClosed: never opened, closed, or closed with its connection.
  long State() const;

  bool IsBOF();
  bool IsEOF();
  void MoveFirst();
  void MoveNext();
  long RecordCount();
  std::vector<std::string> FieldNames();

  // The current row's value of a field; throws when there is no current row or no such field.
  FieldValue Field(const std::string& name);
  // The defined size of a field (a text field's maximum length in characters).
  long DefinedSize(const std::string& name);
  // Sets a field of the current or new row; stored by Update.
  void SetField(const std::string& name, const FieldValue& value);
  void AddNew();
  void Update();
  // Moves forward from the current row to the first row whose column equals the value;
  // ends at end of file when there is none.
  void Find(const std::string& column, const std::string& value);

 private:
  RecordsetEngine& Engine();

  std::unique_ptr<RecordsetEngine> engine_;
};

}  // namespace db
