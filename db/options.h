// ADO's vocabulary for connections and recordsets, kept so that call sites read as they did.
#pragma once

namespace db {

// Object states, with ADO's numbers.
inline constexpr long kStateClosed = 0;
inline constexpr long kStateOpen = 1;

enum class CursorType { ForwardOnly, Keyset, Dynamic, Static };
enum class LockType { ReadOnly, Pessimistic, Optimistic, BatchOptimistic };
// A recordset source is either a table name or a statement.
enum class CommandType { Table, Text };

}  // namespace db
