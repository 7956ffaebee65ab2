// The errors the data-access layer raises itself, as ADO with the Jet provider raises them for
// the same situations: ADO's number, and a description in Spanish, since the programs show
// every error to their users.
#pragma once

#include <string>

#include "base/app_error.h"

namespace db {

AppError NoCurrentRowError();                          // 3021
AppError NotUpdatableError();                          // 3251
AppError ItemNotFoundError();                          // 3265: no field of that name
AppError ObjectClosedError();                          // 3704
AppError DeletedRowError();                            // another connection deleted the row
AppError ValueTooLongError();                          // a text longer than its field
AppError FileNotFoundError(const std::string& path);   // no database file at the path
AppError FileExistsError(const std::string& path);     // a database to create is there already

// A failure of the embedded engine: its result code (primary or extended), the database file it
// was working on, and the engine's own message, which names the table or column concerned.
AppError EmbeddedEngineError(int resultCode, const std::string& path, const std::string& engineMessage);

}  // namespace db
