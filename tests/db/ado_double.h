// A scripted double of ADO's automation objects for the ADO engine's contract tests. It stands
// in for ADODB.Connection and ADODB.Recordset (with their Fields and Field objects) and for
// ADOX.Catalog, behind the engine's object-creation seam, and:
// - checks every call against ADO's documented interface: the member exists on that object, it is
//   a property read, a property write or a method call as invoked, the argument count and the
//   argument types match the signature (optional arguments may be left out at the end or passed
//   as VT_ERROR / DISP_E_PARAMNOTFOUND), and enumerated values lie in their documented sets;
// - records every call: object, member, kind, each argument with its VARIANT type, and the value
//   written back into a by-reference argument;
// - answers from a script of databases (tables with typed, sized columns and rows, query results,
//   statements with their affected-row counts) with ADO's cursor rules, and raises ADO's and Jet's
//   errors, numbers and descriptions as Invoke reports them (DISP_E_EXCEPTION with EXCEPINFO).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/com_objects.h"
#include "db/field_value.h"

// ADO's documented constants (the msado15 type library), written out here so that the tests
// compare what the engine sends with the documentation, not with the engine's own numbers.
namespace ado {

// CursorTypeEnum
inline constexpr long adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2,
                      adOpenStatic = 3;
// LockTypeEnum
inline constexpr long adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3,
                      adLockBatchOptimistic = 4;
// CommandTypeEnum
inline constexpr long adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4, adCmdUnknown = 8,
                      adCmdFile = 256, adCmdTableDirect = 512;
// ExecuteOptionEnum
inline constexpr long adOptionUnspecified = -1, adAsyncExecute = 0x10, adAsyncFetch = 0x20,
                      adAsyncFetchNonBlocking = 0x40, adExecuteNoRecords = 0x80, adExecuteStream = 0x400,
                      adExecuteRecord = 0x800;
// ConnectOptionEnum
inline constexpr long adConnectUnspecified = -1, adAsyncConnect = 0x10;
// SearchDirectionEnum
inline constexpr long adSearchForward = 1, adSearchBackward = -1;
// BookmarkEnum
inline constexpr long adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2;
// SchemaEnum (the one the engine uses, and the range of the enumeration)
inline constexpr long adSchemaProviderSpecific = -1, adSchemaColumns = 4, adSchemaTables = 20;
// EditModeEnum
inline constexpr long adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4;
// ObjectStateEnum
inline constexpr long adStateClosed = 0, adStateOpen = 1;
// DataTypeEnum: the types Jet's columns report.
inline constexpr long adSmallInt = 2, adInteger = 3, adDouble = 5, adCurrency = 6, adDate = 7, adBoolean = 11,
                      adUnsignedTinyInt = 17, adVarWChar = 202, adLongVarWChar = 203;

// ErrorValueEnum as Invoke raises them (facility FACILITY_CONTROL), and the provider's HRESULTs.
inline constexpr HRESULT adErrInvalidArgument = static_cast<HRESULT>(0x800A0BB9);      // 3001
inline constexpr HRESULT adErrNoCurrentRecord = static_cast<HRESULT>(0x800A0BCD);      // 3021
inline constexpr HRESULT adErrIllegalOperation = static_cast<HRESULT>(0x800A0C93);     // 3219
inline constexpr HRESULT adErrFeatureNotAvailable = static_cast<HRESULT>(0x800A0CB3);  // 3251
inline constexpr HRESULT adErrItemNotFound = static_cast<HRESULT>(0x800A0CC1);         // 3265
inline constexpr HRESULT adErrObjectClosed = static_cast<HRESULT>(0x800A0E78);         // 3704
inline constexpr HRESULT adErrObjectOpen = static_cast<HRESULT>(0x800A0E79);           // 3705
inline constexpr HRESULT adErrProviderNotFound = static_cast<HRESULT>(0x800A0E7A);     // 3706
inline constexpr HRESULT adErrInvalidConnection = static_cast<HRESULT>(0x800A0E7D);    // 3709
inline constexpr HRESULT DB_E_ERRORSINCOMMAND = static_cast<HRESULT>(0x80040E14);
inline constexpr HRESULT DB_E_ERRORSOCCURRED = static_cast<HRESULT>(0x80040E21);
inline constexpr HRESULT DB_E_DELETEDROW = static_cast<HRESULT>(0x80040E23);
inline constexpr HRESULT DB_E_NOTABLE = static_cast<HRESULT>(0x80040E37);
inline constexpr HRESULT DB_SEC_E_AUTH_FAILED = static_cast<HRESULT>(0x80040E4D);

}  // namespace ado

namespace ado_double {

enum class CallKind { Create, Get, Put, PutRef, Method, Unknown };

struct RecordedArgument {
  VARTYPE type = VT_EMPTY;  // as passed, VT_BYREF included
  std::string value;        // "text" in quotes, numbers, True/False, Null, Connection#1, missing
  std::string out;          // by reference: what the call wrote back (value and type); empty otherwise
};

struct RecordedCall {
  // For Create: the object made and, as member, the name it was made by.
  std::string object;  // Connection#1, Recordset#2, Recordset#2.Fields, Recordset#2.Fields("Version"), Catalog#1
  std::string member;
  CallKind kind = CallKind::Unknown;
  std::vector<RecordedArgument> arguments;
  long error = 0;  // the error the call raised, as the programs number it (3021, -2147467259); 0 for none

  // One line: "call Recordset#1.Open("Empresas" BSTR, Connection#1 DISPATCH, 1 I4, 2 I4, 2 I4)",
  // "get Recordset#1.EOF", "put Connection#1.ConnectionTimeout = 30 I4",
  // "call Connection#1.Execute("..." BSTR, ref VARIANT|BYREF -> 3 I4, 129 I4)",
  // "create Recordset#1 "ADODB.Recordset"", with " !3021" when it failed.
  std::string Text() const;
};

struct Column {
  std::string name;
  long type = ado::adVarWChar;  // DataTypeEnum
  long definedSize = 255;       // characters for text, bytes for the others
  bool counter = false;         // numbered by the database when a row is added
};

struct Table {
  std::vector<Column> columns;
  // A deleted row stays as an empty vector, so that open keysets still find their rows.
  std::vector<std::vector<db::FieldValue>> rows;

  size_t ColumnIndex(const std::string& name) const;  // throws std::out_of_range when absent
  // Marks the rows whose column equals the value deleted; returns how many.
  long DeleteWhere(const std::string& column, const db::FieldValue& value);
  long DeleteAll();
  // Sets a column of every row; returns how many rows.
  long SetAll(const std::string& column, const db::FieldValue& value);
};

struct Database {
  std::string password;
  std::map<std::string, Table> tables;  // by name, letter case ignored on lookup
  // Statement text -> its rows (read only), fixed or made from the tables when it runs.
  std::map<std::string, Table> queries;
  std::map<std::string, std::function<Table(Database&)>> computedQueries;
  // Statement text -> what Execute does; returns the rows affected.
  std::map<std::string, std::function<long(Database&)>> statements;

  Table& table(const std::string& name);  // throws std::out_of_range when absent
  // A column's values in row order, deleted rows left out.
  std::vector<db::FieldValue> ColumnValues(const std::string& table, const std::string& column);
};

struct ScriptedError {
  HRESULT code = E_FAIL;
  std::string description;  // empty: Invoke raises the error without a description
};

struct State;

// Installs itself as the engine's object creator for its lifetime (restoring the one it replaced
// when it goes): "ADODB.Connection",
// "ADODB.Recordset" and "ADOX.Catalog" are made here, any other name fails as the system fails
// an unknown one (CO_E_CLASSSTRING).
class AdoDouble {
 public:
  AdoDouble();
  ~AdoDouble();
  AdoDouble(const AdoDouble&) = delete;
  AdoDouble& operator=(const AdoDouble&) = delete;

  // The databases by Data Source (letter case ignored).
  Database& database(const std::string& dataSource);
  void AddDatabase(const std::string& dataSource, Database database);
  // Statements and queries for a database that ADOX.Catalog will create at `dataSource`.
  void ScriptNewDatabase(const std::string& dataSource, Database script);

  // The next `times` calls of "Object.Member" ("Connection.Open", "Recordset.EditMode",
  // "Field.Value") raise `error` instead of running; -1: every call.
  void Fail(const std::string& objectAndMember, ScriptedError error, int times = 1);

  const std::vector<RecordedCall>& calls() const;
  std::vector<std::string> Texts() const;
  // Only the calls whose member is one of `members`.
  std::vector<std::string> Texts(const std::vector<std::string>& members) const;
  // The same with each object named by what it was opened on instead of its number:
  // Connection[Tslems.md_], Recordset[Empresas], Recordset[query on Facturas], Recordset[schema].
  std::vector<std::string> NamedTexts(const std::vector<std::string>& members) const;
  void ClearCalls();
  // Objects handed out and not yet released (0 once the engine has let go of everything).
  int LiveObjects() const;

 private:
  std::shared_ptr<State> state_;
  db::com::ObjectCreator replaced_;
};

}  // namespace ado_double
