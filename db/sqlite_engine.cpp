/*
 * Runs connections and recordsets on SQLite while keeping the behaviour of ADO with Jet. A
 * connection and its recordsets share one Database, which lists the open recordsets so that
 * closing it can detach them. Tables opened by name work from a list of row ids and write edits
 * back; statements are stepped on demand and their rows kept in memory. Opening or creating a file
 * must key it and register the collation before a recordset uses it. Engine failures leave through
 * Fail or EmbeddedEngineError as application errors.
 */
#include "db/sqlite_engine.h"

#include <windows.h>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <vector>

#include "base/app_error.h"
#include "base/ole_date.h"
#include "base/text.h"
#include "db/engine_errors.h"
#include "db/jet_sql.h"

namespace db {
namespace {

// Jet's "memo" size, given for text columns declared without a size.
constexpr long kMemoSize = 536870910;

class RecordsetBase;

// One open database file, shared by its connection and the recordsets opened on it. Closing it
// closes those recordsets first, as ADO's Connection.Close does, so that the file is let go at
// once rather than when the last recordset goes.
struct Database {
  sqlite3* handle = nullptr;
  // Not owned. Each recordset adds itself on construction and removes itself in Detach, and its
  // shared reference keeps this list alive meanwhile.
  std::vector<RecordsetBase*> recordsets;

  ~Database() { Close(); }
  void Close();
};

// The engine's failure as ADO with Jet reports the same situation.
[[noreturn]] void Fail(sqlite3* db, int rc) {
  // The path and message are copied into strings before the throw, because unwinding may close the
  // connection that owns them. Without a connection both are empty.
  const char* path = db ? sqlite3_db_filename(db, "main") : nullptr;
  throw EmbeddedEngineError(rc, path ? path : "", db ? sqlite3_errmsg(db) : "");
}

// Owns one prepared statement and finalizes it on every way out. A failed prepare leaves the
// handle null, so throwing from the constructor loses nothing.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  Statement() = default;
  Statement(sqlite3* db, const std::string& sql) {
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &handle, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(handle); }
};

// Names cannot be bound as parameters, so they are quoted, with inner quotes doubled: a"b becomes
// "a""b".
std::string QuoteName(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

// Letter case ignored as the Windows locale sees it, as Jet compares text.
int CompareAsJet(void*, int n1, const void* s1, int n2, const void* s2) {
  // The engine passes byte lengths, and the texts need not end in a zero, so the lengths must be
  // used.
  return CompareIgnoringCase(std::string_view(static_cast<const char*>(s1), n1),
                             std::string_view(static_cast<const char*>(s2), n2));
}

enum class ColumnKind { Any, Boolean, Date };

// What a recordset knows of a column. sizedText is set only for a text type with a positive
// length, the one case where SetField limits the value.
struct Column {
  std::string name;
  ColumnKind kind = ColumnKind::Any;
  long definedSize = 0;
  bool sizedText = false;
};

// Derives kind and size from the declared type: "varchar(50)" becomes base VARCHAR with size 50,
// while plain TEXT gets the memo size. A computed column has no declared type and falls through to
// size 8.
Column DescribeColumn(const std::string& name, const char* declaredType) {
  Column column{name};
  std::string type = declaredType ? declaredType : "";
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
  size_t paren = type.find('(');
  std::string base = type.substr(0, paren);
  // Drops the blank left by "VARCHAR (50)". With an empty base the search gives npos, and npos + 1
  // is 0, which erases nothing.
  base.erase(base.find_last_not_of(' ') + 1);
  if (base == "BOOLEAN" || base == "BIT" || base == "YESNO") {
    column.kind = ColumnKind::Boolean;
    column.definedSize = 2;
  } else if (base == "DATETIME" || base == "DATE") {
    column.kind = ColumnKind::Date;
    column.definedSize = 8;
  } else if (base.find("CHAR") != std::string::npos || base.find("TEXT") != std::string::npos) {
    if (paren != std::string::npos) {
      column.definedSize = std::atol(type.c_str() + paren + 1);
      column.sizedText = column.definedSize > 0;
    }
    // A length of zero, or one that does not read as a number, counts as no length.
    if (!column.sizedText) column.definedSize = kMemoSize;
  } else if (base.find("INT") != std::string::npos) {
    column.definedSize = 4;
  } else {
    column.definedSize = 8;
  }
  return column;
}

// Goes by how the value is stored, since SQLite lets a column hold values of differing types, and
// then by the declared kind: a stored 1 is True in a Boolean column and the number 1 elsewhere.
FieldValue ReadColumn(sqlite3_stmt* stmt, int index, const Column& column) {
  switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_NULL: return FieldValue::Null();
    case SQLITE_INTEGER: {
      long long v = sqlite3_column_int64(stmt, index);
      return column.kind == ColumnKind::Boolean ? FieldValue::Boolean(v != 0) : FieldValue::Integer(v);
    }
    case SQLITE_FLOAT: {
      double v = sqlite3_column_double(stmt, index);
      return column.kind == ColumnKind::Date ? FieldValue::Date(v) : FieldValue::Real(v);
    }
    default: {
      // The text is fetched before its length because fetching may convert the value, and the
      // length must be that of the converted form.
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
      std::string value(text ? text : "", sqlite3_column_bytes(stmt, index));
      double date = 0;
      // Text in a date column that does not parse as a date is returned as text.
      if (column.kind == ColumnKind::Date && ParseIsoDateTime(value, date)) return FieldValue::Date(date);
      return FieldValue::Text(std::move(value));
    }
  }
}

// Parameter indexes start at 1. Dates are stored as ISO text, the form ReadColumn parses back.
void Bind(sqlite3* db, sqlite3_stmt* stmt, int index, const FieldValue& value) {
  int rc = SQLITE_OK;
  switch (value.kind()) {
    case FieldValue::Kind::Null: rc = sqlite3_bind_null(stmt, index); break;
    case FieldValue::Kind::Integer: rc = sqlite3_bind_int64(stmt, index, value.AsInteger()); break;
    case FieldValue::Kind::Boolean: rc = sqlite3_bind_int(stmt, index, value.AsBoolean() ? 1 : 0); break;
    case FieldValue::Kind::Real: rc = sqlite3_bind_double(stmt, index, value.AsReal()); break;
    case FieldValue::Kind::Date: {
      std::string text = FormatIsoDateTime(value.AsReal());
      // SQLITE_TRANSIENT makes the engine take its own copy; the local string is gone before the
      // statement is stepped.
      rc = sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
    case FieldValue::Kind::Text: {
      std::string text = value.AsText();
      rc = sqlite3_bind_text(stmt, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc != SQLITE_OK) Fail(db, rc);
}

// Runs a statement to completion, discarding any rows. Anything but SQLITE_DONE at the end is a
// failure.
void StepToEnd(sqlite3* db, sqlite3_stmt* stmt) {
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Fail(db, rc);
}

[[noreturn]] void ObjectClosed() { throw ObjectClosedError(); }

// Shared by both kinds of recordset: the database they read, the column list and the name lookup.
class RecordsetBase : public RecordsetEngine {
 public:
  // If a derived constructor throws after this, the base destructor still takes the entry off the
  // list.
  explicit RecordsetBase(std::shared_ptr<Database> db) : db_(std::move(db)) { db_->recordsets.push_back(this); }
  // By now the derived part is gone, so ReleaseStatements runs as the empty base version; a
  // query's statement has already been finalized with its member.
  ~RecordsetBase() override { Detach(); }

  // The recordset is closed: by its own Close or by its connection's.
  void Detach() {
    // A second call does nothing, so the recordset's Close, its connection's Close and the
    // destructor may come in any order.
    if (!db_) return;
    ReleaseStatements();
    auto& open = db_->recordsets;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    // Released last: this may be the final reference, and dropping it closes the file.
    db_.reset();
  }

  void Close() override { Detach(); }
  bool IsOpen() override { return db_ != nullptr; }

  std::vector<std::string> FieldNames() override {
    CheckOpen();
    std::vector<std::string> names;
    for (const Column& c : columns_) names.push_back(c.name);
    return names;
  }

  long DefinedSize(const std::string& name) override {
    CheckOpen();
    return columns_[IndexOf(name)].definedSize;
  }

 protected:
  virtual void ReleaseStatements() {}
  void CheckOpen() const {
    if (!db_) ObjectClosed();
  }

  // The first match wins when a statement returns two columns of the same name. An unknown name
  // throws, so the index returned is within columns_.
  size_t IndexOf(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (EqualsIgnoringCase(columns_[i].name, name)) return i;
    throw ItemNotFoundError();
  }

  [[noreturn]] static void NoCurrentRow() {
    throw NoCurrentRowError();
  }

  std::shared_ptr<Database> db_;
  std::vector<Column> columns_;
};

void Database::Close() {
  // Each recordset takes itself off the list.
  while (!recordsets.empty()) recordsets.back()->Detach();
  // The loop above has released the recordsets' statements, so the file can be closed at once.
  // Clearing the handle makes the destructor's later call harmless.
  if (handle) sqlite3_close_v2(handle);
  handle = nullptr;
}

// A table opened by name: a keyset of row ids, each row read when it becomes current, edits
// written back by Update.
class TableRecordset : public RecordsetBase {
 public:
  TableRecordset(std::shared_ptr<Database> db, const std::string& table, bool readOnly)
      : RecordsetBase(std::move(db)), table_(table), readOnly_(readOnly) {
    // LIMIT 0 gives the column names and types without reading a row. The code uses db_ because
    // the parameter has been moved from.
    Statement describe(db_->handle, "SELECT * FROM " + QuoteName(table_) + " LIMIT 0");
    int count = sqlite3_column_count(describe.handle);
    for (int i = 0; i < count; ++i)
      columns_.push_back(DescribeColumn(sqlite3_column_name(describe.handle, i),
                                        sqlite3_column_decltype(describe.handle, i)));
    // The row ids are fixed here: rows that others add later are not visited. The ascending order
    // serves the binary search in Find.
    Statement keys(db_->handle, "SELECT rowid FROM " + QuoteName(table_) + " ORDER BY rowid");
    int rc;
    while ((rc = sqlite3_step(keys.handle)) == SQLITE_ROW) keys_.push_back(sqlite3_column_int64(keys.handle, 0));
    if (rc != SQLITE_DONE) Fail(db_->handle, rc);
  }

  bool IsBOF() override {
    CheckOpen();
    // There is no position before the first row, so this is true only for an empty table, where
    // IsEOF is true as well.
    return keys_.empty();
  }
  bool IsEOF() override {
    CheckOpen();
    return position_ >= keys_.size();
  }

  void MoveFirst() override {
    CheckOpen();
    CancelEdit();
    position_ = 0;
  }

  void MoveNext() override {
    // IsEOF also checks that the recordset is open. Refusing here keeps position_ from passing
    // keys_.size().
    if (IsEOF()) NoCurrentRow();
    CancelEdit();
    ++position_;
  }

  long RecordCount() override {
    CheckOpen();
    return static_cast<long>(keys_.size());
  }

  FieldValue Field(const std::string& name) override {
    CheckOpen();
    size_t index = IndexOf(name);
    // In a new row, a field not yet set reads as Null, even if the column has a default. In an
    // existing row, a pending edit hides the stored value.
    if (adding_) {
      auto it = edits_.find(index);
      return it == edits_.end() ? FieldValue::Null() : it->second;
    }
    if (auto it = edits_.find(index); it != edits_.end()) return it->second;
    return CurrentRow()[index];
  }

  void SetField(const std::string& name, const FieldValue& value) override {
    CheckOpen();
    size_t index = IndexOf(name);
    if (readOnly_) throw NotUpdatableError();
    if (!adding_ && IsEOF()) NoCurrentRow();
    const Column& column = columns_[index];
    // With a defined size of 10, a text of 10 characters is accepted and one of 11 throws, leaving
    // earlier edits as they were. Null and non-text values are not measured.
    if (column.sizedText && value.kind() == FieldValue::Kind::Text &&
        static_cast<long>(CharacterCount(value.AsText())) > column.definedSize)
      throw ValueTooLongError();
    edits_[index] = value;
  }

  void AddNew() override {
    CheckOpen();
    if (readOnly_) throw NotUpdatableError();
    CancelEdit();
    adding_ = true;
  }

  // With nothing pending, no statement is sent. If Insert or Rewrite throws, the edits are kept,
  // because CancelEdit is not reached.
  void Update() override {
    CheckOpen();
    if (adding_) {
      Insert();
    } else if (!edits_.empty()) {
      if (IsEOF()) NoCurrentRow();
      Rewrite();
    }
    CancelEdit();
    row_.reset();
  }

  void Find(const std::string& column, const std::string& value) override {
    CheckOpen();
    // Called only for its exception: SQLite can take an unknown name in double quotes for a string
    // literal and raise no error.
    IndexOf(column);
    CancelEdit();
    // Needed before keys_[position_] is read below.
    if (IsEOF()) return;
    // The comparison runs in the engine with the value bound, never pasted into the SQL.
    Statement find(db_->handle, "SELECT rowid FROM " + QuoteName(table_) + " WHERE rowid >= ? AND " +
                                    QuoteName(column) + " = ? COLLATE WINNOCASE ORDER BY rowid");
    sqlite3_bind_int64(find.handle, 1, keys_[position_]);
    Bind(db_->handle, find.handle, 2, FieldValue::Text(value));
    int rc;
    while ((rc = sqlite3_step(find.handle)) == SQLITE_ROW) {
      // A matching row added since the keyset was taken is passed over. With keys 3, 5, 9 and the
      // cursor on 5, a match on 7 lands on 9 and is skipped; a match on 9 moves the cursor to
      // index 2.
      auto it = std::lower_bound(keys_.begin() + static_cast<long>(position_), keys_.end(),
                                 sqlite3_column_int64(find.handle, 0));
      if (it != keys_.end() && *it == sqlite3_column_int64(find.handle, 0)) {
        position_ = static_cast<size_t>(it - keys_.begin());
        row_.reset();
        return;
      }
    }
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) Fail(db_->handle, rc);
    position_ = keys_.size();
  }

 private:
  // Pending edits are discarded, not stored. The cached row goes too, since it belongs to the
  // position held until now.
  void CancelEdit() {
    edits_.clear();
    adding_ = false;
    row_.reset();
  }

  // Reads the row on first use and keeps it, so several Field calls see the same reading. The
  // reference holds until row_ is reset.
  const std::vector<FieldValue>& CurrentRow() {
    if (IsEOF()) NoCurrentRow();
    if (!row_) {
      Statement read(db_->handle, "SELECT * FROM " + QuoteName(table_) + " WHERE rowid = ?");
      sqlite3_bind_int64(read.handle, 1, keys_[position_]);
      int rc = sqlite3_step(read.handle);
      if (rc == SQLITE_DONE) NoCurrentRow();  // deleted by someone else since the keyset was taken
      if (rc != SQLITE_ROW) Fail(db_->handle, rc);
      std::vector<FieldValue> values;
      for (size_t i = 0; i < columns_.size(); ++i) values.push_back(ReadColumn(read.handle, static_cast<int>(i), columns_[i]));
      row_ = std::move(values);
    }
    return *row_;
  }

  // edits_ is ordered by column index, and both loops walk it in that order, so each marker meets
  // its value. Edits to "id" and "name" give ("id", "name") VALUES (?, ?). With no edits DEFAULT
  // VALUES is used, as SQLite accepts no empty column list.
  void Insert() {
    std::string names, marks;
    for (const auto& [index, value] : edits_) {
      names += (names.empty() ? "" : ", ") + QuoteName(columns_[index].name);
      marks += marks.empty() ? "?" : ", ?";
    }
    std::string sql = "INSERT INTO " + QuoteName(table_) +
                      (edits_.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")");
    Statement insert(db_->handle, sql);
    int i = 1;
    for (const auto& [index, value] : edits_) Bind(db_->handle, insert.handle, i++, value);
    StepToEnd(db_->handle, insert.handle);
    // The new row joins the end of the keyset and becomes current.
    keys_.push_back(sqlite3_last_insert_rowid(db_->handle));
    position_ = keys_.size() - 1;
  }

  void Rewrite() {
    std::string sets;
    for (const auto& [index, value] : edits_) sets += (sets.empty() ? "" : ", ") + QuoteName(columns_[index].name) + " = ?";
    Statement update(db_->handle, "UPDATE " + QuoteName(table_) + " SET " + sets + " WHERE rowid = ?");
    int i = 1;
    for (const auto& [index, value] : edits_) Bind(db_->handle, update.handle, i++, value);
    // After the loop i is one past the last SET marker: with two edits it is 3, the row id's
    // marker.
    sqlite3_bind_int64(update.handle, i, keys_[position_]);
    StepToEnd(db_->handle, update.handle);
    // Another connection deleted the row since the keyset was taken: ADO refuses the update.
    if (sqlite3_changes(db_->handle) == 0)
      throw DeletedRowError();
  }

  std::string table_;
  bool readOnly_;
  std::vector<sqlite3_int64> keys_;
  // Index into keys_; equal to keys_.size() at end of file.
  size_t position_ = 0;
  std::optional<std::vector<FieldValue>> row_;
  // Values set but not yet stored, by column index.
  std::map<size_t, FieldValue> edits_;
  bool adding_ = false;
};

// A statement's result: rows are fetched as the cursor reaches them and kept, so that moving
// back to the first row needs no second run. Read only.
class QueryRecordset : public RecordsetBase {
 public:
  QueryRecordset(std::shared_ptr<Database> db, const std::string& sql)
      : RecordsetBase(std::move(db)), statement_(std::make_unique<Statement>(db_->handle, sql)) {
    int count = sqlite3_column_count(statement_->handle);
    for (int i = 0; i < count; ++i)
      columns_.push_back(DescribeColumn(sqlite3_column_name(statement_->handle, i),
                                        sqlite3_column_decltype(statement_->handle, i)));
    // Takes the first step now, so that errors in running the statement surface when it is opened.
    FetchThrough(0);
  }

  bool IsBOF() override {
    CheckOpen();
    return !FetchThrough(0);
  }
  bool IsEOF() override {
    CheckOpen();
    return !FetchThrough(position_);
  }
  void MoveFirst() override {
    CheckOpen();
    position_ = 0;
  }

  void MoveNext() override {
    if (IsEOF()) NoCurrentRow();
    ++position_;
  }

  // Asking for index rows_.size() fetches one more row each time, until the result ends. The whole
  // result is then in memory, and the cursor has not moved.
  long RecordCount() override {
    CheckOpen();
    while (!done_) FetchThrough(rows_.size());
    return static_cast<long>(rows_.size());
  }

  FieldValue Field(const std::string& name) override {
    CheckOpen();
    size_t index = IndexOf(name);
    // Besides the check, this fetches the row at position_, so the index below is valid.
    if (IsEOF()) NoCurrentRow();
    return rows_[position_][index];
  }

  void SetField(const std::string&, const FieldValue&) override { NotUpdatable(); }
  void AddNew() override { NotUpdatable(); }
  void Update() override { NotUpdatable(); }

  void Find(const std::string& column, const std::string& value) override {
    CheckOpen();
    size_t index = IndexOf(column);
    while (FetchThrough(position_)) {
      // Compares the text forms: a Boolean matches "True" and Null reads as empty text. Without a
      // match the cursor ends at end of file.
      if (EqualsIgnoringCase(rows_[position_][index].AsText(), value)) return;
      ++position_;
    }
  }

 private:
  [[noreturn]] void NotUpdatable() const {
    // A closed recordset reports that it is closed rather than that it is read only.
    CheckOpen();
    throw NotUpdatableError();
  }

  void ReleaseStatements() override { statement_.reset(); }

  // True when row `index` exists, fetching rows up to it as needed.
  bool FetchThrough(size_t index) {
    while (rows_.size() <= index && !done_) {
      int rc = sqlite3_step(statement_->handle);
      if (rc == SQLITE_DONE) {
        // Must be remembered: stepping a finished statement again would run it from the start.
        done_ = true;
        break;
      }
      if (rc != SQLITE_ROW) Fail(db_->handle, rc);
      std::vector<FieldValue> values;
      for (size_t i = 0; i < columns_.size(); ++i)
        values.push_back(ReadColumn(statement_->handle, static_cast<int>(i), columns_[i]));
      rows_.push_back(std::move(values));
    }
    return rows_.size() > index;
  }

  std::unique_ptr<Statement> statement_;
  // Grows in result order and is not trimmed, so position_ indexes it directly.
  std::vector<std::vector<FieldValue>> rows_;
  bool done_ = false;
  size_t position_ = 0;
};

class EmbeddedConnection : public ConnectionEngine {
 public:
  explicit EmbeddedConnection(std::shared_ptr<Database> db) : db_(std::move(db)) {}

  // The file is let go now, and every recordset opened on it is closed.
  void Close() override {
    // Closed explicitly, because recordsets may still hold references that would keep the file
    // open after the reset.
    db_->Close();
    db_.reset();
  }

  long Execute(const std::string& statement) override {
    Statement stmt(db_->handle, RewriteJetStatement(statement));
    StepToEnd(db_->handle, stmt.handle);
    // The number of rows changed by the latest INSERT, UPDATE or DELETE on this connection.
    return sqlite3_changes(db_->handle);
  }

  std::unique_ptr<RecordsetEngine> OpenRecordset(const std::string& source, CommandType commandType,
                                                 CursorType cursorType, LockType lockType) override {
    if (commandType == CommandType::Table) {
      // Either a read-only lock or a forward-only cursor makes edits throw. Statements are read
      // only whatever lock is asked for.
      bool readOnly = lockType == LockType::ReadOnly || cursorType == CursorType::ForwardOnly;
      return std::make_unique<TableRecordset>(db_, source, readOnly);
    }
    return std::make_unique<QueryRecordset>(db_, RewriteJetStatement(source));
  }

  std::vector<std::string> TableNames() override {
    // An underscore is a wildcard in LIKE, so it is escaped: sqlite_sequence is left out, but a
    // table named sqliteXdata is listed.
    Statement tables(db_->handle,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"
                     " ORDER BY name");
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(tables.handle)) == SQLITE_ROW)
      names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(tables.handle, 0)));
    if (rc != SQLITE_DONE) Fail(db_->handle, rc);
    return names;
  }

 private:
  std::shared_ptr<Database> db_;
};

// The key must be set before the file is first read. An empty password sets none, as for an
// unencrypted file.
void KeyAndCheck(sqlite3* db, const std::string& password) {
  if (!password.empty()) {
    int rc = sqlite3_key(db, password.data(), static_cast<int>(password.size()));
    if (rc != SQLITE_OK) Fail(db, rc);
  }
  // Reading the schema is what proves the key: with a wrong one the file is no database to it.
  int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc);
  // Collations belong to the connection and not to the file, so WINNOCASE is registered at each
  // opening; TableRecordset::Find names it.
  rc = sqlite3_create_collation_v2(db, "WINNOCASE", SQLITE_UTF8, nullptr, CompareAsJet, nullptr);
  if (rc != SQLITE_OK) Fail(db, rc);
}

}  // namespace

std::unique_ptr<ConnectionEngine> OpenEmbeddedConnection(const ConnectionText& connectionText, int timeoutSeconds) {
  std::string path = connectionText.DataSource();
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (path.empty() || !GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    throw FileNotFoundError(path);
  // SQLite would take an empty file for a new database; the programs never create one.
  if (info.nFileSizeHigh == 0 && info.nFileSizeLow == 0) throw EmbeddedEngineError(SQLITE_NOTADB, path, "");

  // Owns the handle from the start, since SQLite usually returns one even when opening fails, and
  // it must be closed.
  auto db = std::make_shared<Database>();
  int rc = sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) Fail(db->handle, rc);
  // The engine expects milliseconds: 15 seconds become 15000, and a negative timeout counts as 0.
  sqlite3_busy_timeout(db->handle, std::max(timeoutSeconds, 0) * 1000);
  KeyAndCheck(db->handle, connectionText.Password());
  return std::make_unique<EmbeddedConnection>(std::move(db));
}

void CreateEmbeddedDatabase(const std::string& path, const std::string& password, const std::string& schemaScript) {
  // Checked outside the try block, so that the handler below cannot delete a file that was already
  // there.
  if (GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES)
    throw FileExistsError(path);
  try {
    // Local to the try block: the file is closed before the handler deletes it, as Windows may
    // refuse to delete an open file.
    Database db;
    int rc = sqlite3_open_v2(path.c_str(), &db.handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) Fail(db.handle, rc);
    KeyAndCheck(db.handle, password);
    char* message = nullptr;
    rc = sqlite3_exec(db.handle, schemaScript.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
      // Copied before the engine's buffer is freed.
      const std::string text = message ? message : "";
      sqlite3_free(message);
      throw EmbeddedEngineError(rc, path, text);
    }
  } catch (const AppError&) {
    DeleteFileW(Widen(path).c_str());  // no half-made database left behind
    throw;
  }
}

}  // namespace db
