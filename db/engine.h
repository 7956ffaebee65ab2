// What a database engine supplies behind db::Connection and db::Recordset. The embedded engine
// and the ADO/Jet engine each implement it; programs never see it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/field_value.h"
#include "db/options.h"

namespace db {

class RecordsetEngine {
 public:
  virtual ~RecordsetEngine() = default;
  virtual void Close() = 0;
  // False once closed, by its own Close or by its connection's.
  virtual bool IsOpen() = 0;
  virtual bool IsBOF() = 0;
  virtual bool IsEOF() = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveNext() = 0;
  virtual long RecordCount() = 0;
  virtual std::vector<std::string> FieldNames() = 0;
  virtual FieldValue Field(const std::string& name) = 0;
  virtual long DefinedSize(const std::string& name) = 0;
  virtual void SetField(const std::string& name, const FieldValue& value) = 0;
  virtual void AddNew() = 0;
  virtual void Update() = 0;
  virtual void Find(const std::string& column, const std::string& value) = 0;
};

class ConnectionEngine {
 public:
  virtual ~ConnectionEngine() = default;
  virtual void Close() = 0;
  virtual long Execute(const std::string& statement) = 0;
  virtual std::unique_ptr<RecordsetEngine> OpenRecordset(const std::string& source,
                                                         CommandType commandType,
                                                         CursorType cursorType,
                                                         LockType lockType) = 0;
  // The names of the data tables (not the engine's own).
  virtual std::vector<std::string> TableNames() = 0;
};

}  // namespace db
