// The data-access layer the programs use where they used ADO: a connection opened by a
// connection text. The engine is chosen by the file: Jet 4.0 files go through ADO, every
// other file through the embedded engine. Failures throw AppError.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "db/options.h"

namespace db {

class ConnectionEngine;
class Recordset;

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the database named by "Data Source"; an open connection is closed first.
  void Open(const std::string& connectionText, int timeoutSeconds);
  // Closes the connection; does nothing when it is not open.
  void Close();
  // kStateClosed or kStateOpen.
  long State() const;
  // Runs one statement (Jet SQL); returns the number of rows it changed.
  long Execute(const std::string& statement);
  // The names of the database's data tables, without the engine's own tables.
  std::vector<std::string> TableNames();

 private:
  friend class Recordset;
  ConnectionEngine& Engine();

  std::unique_ptr<ConnectionEngine> engine_;
};

}  // namespace db
