#include "db/ado_engine.h"

#include "base/app_error.h"
#include "base/text.h"
#include "db/com_objects.h"
#include "db/variant_value.h"

namespace db {
namespace {

using com::Arguments;
using com::Variant;

// ADO's numbers.
constexpr long adCmdText = 1;
constexpr long adCmdTable = 2;
constexpr long adExecuteNoRecords = 128;
constexpr long adOptionUnspecified = -1;
constexpr long adSearchForward = 1;
constexpr long adSchemaTables = 20;
constexpr long adEditNone = 0;

long AdoCursorType(CursorType type) {
  switch (type) {
    case CursorType::ForwardOnly: return 0;
    case CursorType::Keyset: return 1;
    case CursorType::Dynamic: return 2;
    case CursorType::Static: return 3;
  }
  return 1;
}

long AdoLockType(LockType type) {
  switch (type) {
    case LockType::ReadOnly: return 1;
    case LockType::Pessimistic: return 2;
    case LockType::Optimistic: return 3;
    case LockType::BatchOptimistic: return 4;
  }
  return 2;
}

long AsLong(const Variant& value) { return static_cast<long>(FieldValueFromVariant(value.value()).AsInteger()); }
bool AsBoolean(const Variant& value) { return FieldValueFromVariant(value.value()).AsBoolean(); }

class AdoRecordset : public RecordsetEngine {
 public:
  explicit AdoRecordset(com::Dispatch recordset) : recordset_(std::move(recordset)) {}

  void Close() override {
    com::Dispatch recordset = std::move(recordset_);
    // Closing the connection closed it already, or it was a statement that gives no rows.
    if (AsLong(recordset.Get(L"State")) == kStateClosed) return;
    // ADO refuses to close with an edit under way; the edit is dropped, as the embedded engine
    // drops it. Where EditMode cannot be read there is no edit to drop.
    try {
      if (AsLong(recordset.Get(L"EditMode")) != adEditNone) recordset.Call(L"CancelUpdate");
    } catch (const AppError&) {
    }
    recordset.Call(L"Close");
  }

  bool IsOpen() override { return recordset_ && AsLong(recordset_.Get(L"State")) != kStateClosed; }
  bool IsBOF() override { return AsBoolean(recordset_.Get(L"BOF")); }
  bool IsEOF() override { return AsBoolean(recordset_.Get(L"EOF")); }
  void MoveFirst() override { recordset_.Call(L"MoveFirst"); }
  void MoveNext() override { recordset_.Call(L"MoveNext"); }
  long RecordCount() override { return AsLong(recordset_.Get(L"RecordCount")); }

  std::vector<std::string> FieldNames() override {
    com::Dispatch fields = recordset_.GetDispatch(L"Fields");
    long count = AsLong(fields.Get(L"Count"));
    std::vector<std::string> names;
    for (long i = 0; i < count; ++i) {
      Variant name = fields.GetDispatch(L"Item", Arguments(Variant::Long(i))).Get(L"Name");
      names.push_back(FieldValueFromVariant(name.value()).AsText());
    }
    return names;
  }

  FieldValue Field(const std::string& name) override {
    return FieldValueFromVariant(FieldNamed(name).Get(L"Value").value());
  }

  long DefinedSize(const std::string& name) override { return AsLong(FieldNamed(name).Get(L"DefinedSize")); }

  void SetField(const std::string& name, const FieldValue& value) override {
    FieldNamed(name).Put(L"Value", VariantFromFieldValue(value));
  }

  void AddNew() override { recordset_.Call(L"AddNew"); }
  void Update() override { recordset_.Call(L"Update"); }

  void Find(const std::string& column, const std::string& value) override {
    // From end of file there is nothing to find (ADO would raise): stay there.
    if (IsEOF()) return;
    // Skip no rows: the search starts at the current row.
    recordset_.Call(L"Find", Arguments(Variant::Text(AdoFindCriterion(column, value)), Variant::Long(0),
                                       Variant::Long(adSearchForward)));
  }

 private:
  com::Dispatch FieldNamed(const std::string& name) {
    return recordset_.GetDispatch(L"Fields").GetDispatch(L"Item", Arguments(Variant::Text(name)));
  }

  com::Dispatch recordset_;
};

class AdoConnection : public ConnectionEngine {
 public:
  explicit AdoConnection(com::Dispatch connection) : connection_(std::move(connection)) {}

  void Close() override {
    com::Dispatch connection = std::move(connection_);
    connection.Call(L"Close");
  }

  long Execute(const std::string& statement) override {
    Variant affected;
    // Jet SQL goes to Jet as it is.
    connection_.Call(L"Execute", Arguments(Variant::Text(statement), Variant::RefTo(affected.get()),
                                           Variant::Long(adCmdText | adExecuteNoRecords)));
    return AsLong(affected);
  }

  std::unique_ptr<RecordsetEngine> OpenRecordset(const std::string& source, CommandType commandType,
                                                 CursorType cursorType, LockType lockType) override {
    com::Dispatch recordset = com::CreateObject(L"ADODB.Recordset");
    recordset.Call(L"Open", Arguments(Variant::Text(source), Variant::Object(connection_.get()),
                                      Variant::Long(AdoCursorType(cursorType)), Variant::Long(AdoLockType(lockType)),
                                      Variant::Long(commandType == CommandType::Table ? adCmdTable : adCmdText)));
    return std::make_unique<AdoRecordset>(std::move(recordset));
  }

  std::vector<std::string> TableNames() override {
    AdoRecordset tables(connection_.GetDispatch(L"OpenSchema", Arguments(Variant::Long(adSchemaTables))));
    std::vector<std::string> names;
    // Jet lists its own system tables as "SYSTEM TABLE" and "ACCESS TABLE": only the data tables.
    for (; !tables.IsEOF(); tables.MoveNext())
      if (tables.Field("TABLE_TYPE").AsText() == "TABLE") names.push_back(tables.Field("TABLE_NAME").AsText());
    tables.Close();
    return names;
  }

 private:
  com::Dispatch connection_;
};

}  // namespace

std::string AdoFindCriterion(const std::string& column, const std::string& value) {
  std::string criterion = column + " = '";
  for (char c : value) {
    if (c == '\'') criterion += '\'';
    criterion += c;
  }
  return criterion + "'";
}

void CreateJetDatabase(const std::string& path, const std::string& password, const std::vector<std::string>& statements) {
  ConnectionText text;
  text.values = {{"Provider", "Microsoft.Jet.OLEDB.4.0"},
                 {"Data Source", path},
                 {"Jet OLEDB:Database Password", password},
                 {"Jet OLEDB:Engine Type", "5"}};
  bool created = false;
  try {
    // The objects go before the file may be deleted: the connection holds it open.
    [&] {
      com::Dispatch catalog = com::CreateObject(L"ADOX.Catalog");
      catalog.Call(L"Create", Arguments(Variant::Text(FormatConnectionText(text))));
      created = true;
      com::Dispatch connection = catalog.GetDispatch(L"ActiveConnection");
      for (const std::string& statement : statements)
        connection.Call(L"Execute", Arguments(Variant::Text(statement), Variant::Missing(),
                                              Variant::Long(adCmdText | adExecuteNoRecords)));
      connection.Call(L"Close");
    }();
  } catch (const AppError&) {
    // Only a file this call made (Create refuses an existing one): no half-made database left.
    if (created) DeleteFileW(Widen(path).c_str());
    throw;
  }
}

bool JetProviderRegistered() {
  try {
    com::EnsureComInitialized();
  } catch (const AppError&) {
    return false;
  }
  CLSID provider;
  return SUCCEEDED(CLSIDFromProgID(L"Microsoft.Jet.OLEDB.4.0", &provider));
}

std::unique_ptr<ConnectionEngine> OpenAdoConnection(const ConnectionText& connectionText, int timeoutSeconds) {
  com::Dispatch connection = com::CreateObject(L"ADODB.Connection");
  connection.Put(L"ConnectionTimeout", Variant::Long(timeoutSeconds));
  // ADO gets the text rebuilt from what was parsed, so it opens the very file whose signature
  // chose this engine. Empty user name and password, no option flags.
  connection.Call(L"Open", Arguments(Variant::Text(FormatConnectionText(connectionText)), Variant::Text(""),
                                     Variant::Text(""), Variant::Long(adOptionUnspecified)));
  return std::make_unique<AdoConnection>(std::move(connection));
}

}  // namespace db
