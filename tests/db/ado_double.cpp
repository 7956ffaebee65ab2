#include "tests/db/ado_double.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <list>
#include <optional>
#include <stdexcept>

#include "base/app_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "db/com_objects.h"

namespace ado_double {
namespace {

// ---------------------------------------------------------------------------------------------
// Errors as ADO and Jet raise them

struct Raised {
  // Goes out unchanged as EXCEPINFO.scode, and through ErrorNumber into the recorded call.
  HRESULT code;
  std::string description;
  // Empty means the raising object's own Source() is reported instead; InvokeMember fills that in.
  std::string source;
};

// Must be called below InvokeMember's try block, as from Run. Raised elsewhere it would leave
// Invoke as a C++ exception, which COM callers do not expect, instead of as an HRESULT.
[[noreturn]] void Raise(HRESULT code, std::string description, std::string source = {}) {
  throw Raised{code, std::move(description), std::move(source)};
}

// Passed as the source of errors the engine reports, so that they can be told from errors of the
// ADO layer, which carry the object's Source().
const char* const kJet = "Microsoft JET Database Engine";

// The [[noreturn]] on these helpers lets a check be a plain statement: ColumnIndex, for one, ends
// in ItemNotFound() and needs no return value after it.
[[noreturn]] void InvalidArgument() {
  Raise(ado::adErrInvalidArgument,
        "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
}
[[noreturn]] void NoCurrentRecord() {
  Raise(ado::adErrNoCurrentRecord,
        "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a current "
        "record.");
}
[[noreturn]] void ObjectClosed() { Raise(ado::adErrObjectClosed, "Operation is not allowed when the object is closed."); }
[[noreturn]] void ObjectOpen() { Raise(ado::adErrObjectOpen, "Operation is not allowed when the object is open."); }
// Shares its code with NotCapable(), so only the description tells a read-only lock from a
// movement or schema the cursor or provider does not offer.
[[noreturn]] void NotUpdatable() {
  Raise(ado::adErrFeatureNotAvailable,
        "Current Recordset does not support updating. This may be a limitation of the provider, or of the selected "
        "locktype.");
}
[[noreturn]] void NotCapable() {
  Raise(ado::adErrFeatureNotAvailable, "Object or provider is not capable of performing requested operation.");
}
[[noreturn]] void ItemNotFound() {
  Raise(ado::adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}
// VariantToValue raises this before the value reaches pending_, so a refused write leaves the edit
// as it was.
[[noreturn]] void MultipleStepErrors() {
  Raise(ado::DB_E_ERRORSOCCURRED,
        "Multiple-step OLE DB operation generated errors. Check each OLE DB status value, if available. No work was "
        "done.");
}
// Met when a row that a recordset still lists in keys_ has since been emptied, for instance by
// Table::DeleteWhere or DeleteAll.
[[noreturn]] void DeletedRow() {
  Raise(ado::DB_E_DELETEDROW, "Row handle referred to a deleted row or a row marked for deletion.", kJet);
}
// Reached by texts the database has no script for, so correct SQL also ends here if nobody
// scripted it.
[[noreturn]] void InvalidStatement() {
  Raise(ado::DB_E_ERRORSINCOMMAND,
        "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'.", kJet);
}
// Something ADO allows that these tests never need; the call is recorded and fails visibly.
[[noreturn]] void NotModelled(const std::string& what) { Raise(E_NOTIMPL, "not modelled by the ADO double: " + what); }

// The number the programs report for an error (as the engine maps it): ADO's own by its code.
long ErrorNumber(HRESULT code) {
  // For example 0x800A0BB9 has the control facility and gives its low word, 3001.
  if (HRESULT_FACILITY(code) == FACILITY_CONTROL && FAILED(code)) return HRESULT_CODE(code);
  // Other codes keep all their bits and so come out negative: E_FAIL, 0x80004005, becomes
  // -2147467259.
  return static_cast<long>(code);
}

// ---------------------------------------------------------------------------------------------
// Texts and values

bool Same(const std::string& a, const std::string& b) { return EqualsIgnoringCase(a, b); }

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  // Text of blanks alone has to leave here: with b at npos, substr would throw.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// A null BSTR counts as empty text, by COM's convention. The length comes from SysStringLen, not
// from a terminator, so a null character inside the text does not cut it short.
std::string Bstr(BSTR text) { return text ? Narrow(std::wstring_view(text, SysStringLen(text))) : std::string(); }

// The caller owns the result: it is freed by VariantClear on the VARIANT it is put in, or by
// whoever receives the EXCEPINFO. Empty text gives a zero-length BSTR, not a null one.
BSTR NewBstr(const std::string& text) {
  std::wstring wide = Widen(text);
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string TypeName(VARTYPE type) {
  static const std::map<VARTYPE, const char*> names = {
      {VT_EMPTY, "EMPTY"}, {VT_NULL, "NULL"},         {VT_I2, "I2"},     {VT_I4, "I4"},       {VT_R4, "R4"},
      {VT_R8, "R8"},       {VT_CY, "CY"},             {VT_DATE, "DATE"}, {VT_BSTR, "BSTR"},   {VT_DISPATCH, "DISPATCH"},
      {VT_ERROR, "ERROR"}, {VT_BOOL, "BOOL"},         {VT_VARIANT, "VARIANT"}, {VT_UNKNOWN, "UNKNOWN"},
      {VT_DECIMAL, "DECIMAL"}, {VT_I1, "I1"},         {VT_UI1, "UI1"},   {VT_UI2, "UI2"},     {VT_UI4, "UI4"},
      {VT_I8, "I8"},       {VT_UI8, "UI8"},           {VT_INT, "INT"},   {VT_UINT, "UINT"}};
  // The lookup needs the bare type, so the flags are masked off and put back as affixes below:
  // VT_ARRAY with VT_VARIANT gives "ARRAY|VARIANT", VT_VARIANT with VT_BYREF gives
  // "VARIANT|BYREF".
  auto it = names.find(type & VT_TYPEMASK);
  // A type outside the table keeps its number, so 36 reads "VT36" and the call text still shows
  // what was passed.
  std::string name = it == names.end() ? "VT" + std::to_string(type & VT_TYPEMASK) : it->second;
  if (type & VT_ARRAY) name = "ARRAY|" + name;
  if (type & VT_BYREF) name += "|BYREF";
  return name;
}

std::string Number(double value) {
  char text[40];
  // Fifteen significant digits leave out the noise of binary fractions: 0.1 + 0.2 prints as 0.3,
  // and a whole value such as 45000 prints without a decimal point.
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Declared ahead because Render names objects, while the definition needs DoubleObject, which
// comes later and itself uses Render.
std::string ObjectNameOf(IUnknown* object);

// Turns an argument into the text kept in the call record. By-reference values are followed to
// what they point at and arrays are rendered element by element, in both cases by calling Render
// again.
std::string Render(const VARIANT& v) {
  // A VARIANT by reference is a place to write into, so only its presence is told here; what the
  // call leaves in it is recorded afterwards as the argument's out text.
  if (v.vt == (VT_VARIANT | VT_BYREF)) return v.pvarVal ? "ref" : "ref null";
  if (v.vt & VT_ARRAY) {
    if (v.vt != (VT_ARRAY | VT_VARIANT) || !v.parray) return "array";
    // These starting bounds describe an empty array, so if the bounds cannot be read the loop does
    // not run and the text is "Array()".
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(v.parray, 1, &lower);
    SafeArrayGetUBound(v.parray, 1, &upper);
    std::string text = "Array(";
    for (LONG i = lower; i <= upper; ++i) {
      VARIANT element;
      VariantInit(&element);
      // Gives a copy that this code owns, hence the VariantClear in each round; without it strings
      // and object references would leak.
      SafeArrayGetElement(v.parray, &i, &element);
      text += (i == lower ? "" : ", ") + Render(element);
      VariantClear(&element);
    }
    return text + ")";
  }
  VARIANT direct;
  VariantInit(&direct);
  // The copy no longer has VT_BYREF, so the nested Render goes to the switch and the recursion
  // ends. If the copy fails, the type keeps its flag, matches no case and comes out as "?".
  if ((v.vt & VT_BYREF) && SUCCEEDED(VariantCopyInd(&direct, const_cast<VARIANT*>(&v)))) {
    std::string text = Render(direct);
    VariantClear(&direct);
    return text;
  }
  switch (v.vt) {
    case VT_EMPTY: return "Empty";
    case VT_NULL: return "Null";
    case VT_I1: return std::to_string(v.cVal);
    case VT_UI1: return std::to_string(v.bVal);
    case VT_I2: return std::to_string(v.iVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_INT: return std::to_string(v.intVal);
    case VT_R4: return Number(v.fltVal);
    case VT_R8: return Number(v.dblVal);
    case VT_DATE: return "date " + Number(v.date);
    case VT_BOOL: return v.boolVal ? "True" : "False";
    case VT_BSTR: return "\"" + Bstr(v.bstrVal) + "\"";
    // DISP_E_PARAMNOTFOUND in a VT_ERROR is how Automation marks an optional argument left out, so
    // it reads "missing" rather than as an error number.
    case VT_ERROR: return v.scode == DISP_E_PARAMNOTFOUND ? "missing" : "error " + std::to_string(v.scode);
    case VT_DISPATCH:
    // Serves VT_DISPATCH as well: pdispVal and punkVal share storage in the VARIANT, and IDispatch
    // derives from IUnknown.
    case VT_UNKNOWN: return v.punkVal ? ObjectNameOf(v.punkVal) : "Nothing";
    // Values such as VT_CY are not spelled out; the type name that RecordedCall::Text adds still
    // identifies them.
    default: return "?";
  }
}

// InvokeMember treats such an argument like one not passed at all, so Run sees the same null entry
// for both.
bool Omitted(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// ---------------------------------------------------------------------------------------------
// Connection texts, read the way OLE DB reads them: key=value pairs split at ';', a value may be
// quoted with " or ' (the quote doubled inside stands for itself), keys ignore letter case.

std::map<std::string, std::string> ParseConnectionString(const std::string& text) {
  // For example Provider=X;Data Source="a;b" gives PROVIDER with X and DATA SOURCE with a;b:
  // inside quotes a semicolon is part of the value.
  std::map<std::string, std::string> pairs;
  size_t i = 0;
  while (i < text.size()) {
    size_t eq = text.find('=', i);
    // With no further '=' there is no further pair, so a trailing ';' or a stray word at the end
    // is ignored.
    if (eq == std::string::npos) break;
    // Stored in upper case, which is why callers look up "PROVIDER" and "DATA SOURCE"; a lookup in
    // another case would find nothing.
    std::string key = ToUpper(Trim(text.substr(i, eq - i)));
    i = eq + 1;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string value;
    if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
      const char quote = text[i++];
      for (; i < text.size(); ++i) {
        if (text[i] == quote) {
          // A doubled quote is one character of the value: "a""b" gives a"b. A single one closes
          // the value.
          if (i + 1 < text.size() && text[i + 1] == quote) {
            value += quote;
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += text[i];
      }
      // Whatever stands between the closing quote and the next ';' is dropped.
      size_t semi = text.find(';', i);
      i = semi == std::string::npos ? text.size() : semi + 1;
    } else {
      size_t semi = text.find(';', i);
      value = Trim(text.substr(i, (semi == std::string::npos ? text.size() : semi) - i));
      i = semi == std::string::npos ? text.size() : semi + 1;
    }
    // Of a repeated key the first value is kept; a pair without a key is ignored.
    if (!key.empty() && !pairs.count(key)) pairs[key] = value;
  }
  return pairs;
}

// ---------------------------------------------------------------------------------------------
// The documented members of each object

enum class Type { Bstr, Long, Bool, Variant, OutVariant };
// Decides how a read is classed. Late-bound callers may send DISPATCH_METHOD and
// DISPATCH_PROPERTYGET together, so the flags alone do not tell a call from a get.
enum class Nature { Property, Method };

struct Param {
  Type type;
  // Without this, leaving the argument out is refused with DISP_E_PARAMNOTOPTIONAL before Run is
  // reached.
  bool optional = false;
};

// One row of an object's member table. Its place plus one is the member's DISPID, so a table must
// keep its order for as long as callers may hold ids from it.
struct Member {
  const char* name;
  Nature nature;
  std::vector<Param> params;   // method arguments, or a property's index arguments
  std::optional<Type> put;     // a property that can be written, with its value's type
  bool putRef = false;         // a property that takes an object by reference
};

// No conversion is tried: a Long parameter takes VT_I4 or VT_I2 and refuses a VT_R8 or a numeric
// string, so a caller passing the wrong type gets DISP_E_TYPEMISMATCH.
bool TypeFits(Type type, const VARIANT& v) {
  // Only the by-reference flag is removed. An array keeps VT_ARRAY and therefore does not pass for
  // its element type.
  const VARTYPE base = v.vt & ~VT_BYREF;
  switch (type) {
    case Type::Bstr: return base == VT_BSTR;
    case Type::Long: return base == VT_I4 || base == VT_I2;
    case Type::Bool: return base == VT_BOOL;
    case Type::Variant: return true;
    // Execute writes through pvarVal without looking again, so a null pointer has to be turned
    // away here.
    case Type::OutVariant: return v.vt == (VT_VARIANT | VT_BYREF) && v.pvarVal;
  }
  return false;
}

// The arguments of one checked call, in written order; null where left out. Arguments passed by
// reference (other than a VARIANT to write into) are read through a copy of their value.
class Args {
 public:
  Args() = default;
  // values may point into this object's own copies_; a copied Args would point into the other
  // object's storage.
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  ~Args() {
    for (VARIANT& copy : copies_) VariantClear(&copy);
  }

  void Add(VARIANT* value) {
    // A VARIANT by reference is passed on as it is, because Execute writes the affected count
    // through it; a copy would take that result away from the caller.
    if (value && (value->vt & VT_BYREF) && value->vt != (VT_VARIANT | VT_BYREF)) {
      VARIANT& copy = copies_.emplace_back();
      VariantInit(&copy);
      VariantCopyInd(&copy, value);
      value = &copy;
    }
    // Null is stored too, so that an argument's place stays equal to its parameter's place when
    // earlier ones were left out.
    values.push_back(value);
  }

  // False both for an argument left out and for a place past the end.
  bool Has(size_t i) const { return i < values.size() && values[i]; }
  // An argument left out reads as VT_EMPTY, so callers can look at vt without asking Has first.
  const VARIANT& Raw(size_t i) const { return Has(i) ? *values[i] : empty_; }
  std::string Text(size_t i) const { return Has(i) && Raw(i).vt == VT_BSTR ? Bstr(Raw(i).bstrVal) : std::string(); }
  long Long(size_t i, long fallback) const {
    if (!Has(i)) return fallback;
    // TypeFits admits just these two types for a Long parameter, so whatever is not VT_I2 is in
    // lVal.
    return Raw(i).vt == VT_I2 ? Raw(i).iVal : Raw(i).lVal;
  }

  // Pointers into the caller's DISPPARAMS or into copies_, good for this one call only. A property
  // write puts its value last, which is place 0 for a property without index arguments.
  std::vector<VARIANT*> values;

 private:
  // A deque, since values keeps pointers to the elements: adding at the end of a deque does not
  // move them, as growing a vector would.
  std::deque<VARIANT> copies_;
  VARIANT empty_ = [] {
    VARIANT e;
    VariantInit(&e);
    return e;
  }();
};

// ---------------------------------------------------------------------------------------------
// Shared state

struct Failure {
  // Either object kind and member, as "Connection.Open", or the same with a call word in front, as
  // "put Recordset.LockType", to fail just that use. Letter case does not matter.
  std::string key;
  ScriptedError error;
  // Calls still to be failed; a negative number never runs out and 0 is used up.
  int times;
};

// An interface id that DoubleObject answers to, by which AsDoubleObject recognises the objects of
// this double among other IDispatch pointers.
const IID kDoubleObjectId = {0x6d2c1a9e, 0x3f41, 0x4c55, {0x9a, 0x0b, 0x41, 0x7e, 0x22, 0x19, 0x5c, 0x01}};

}  // namespace

// Held by shared_ptr from AdoDouble, the object creator and each object, so an object released
// after the AdoDouble is gone can still count itself out of live.
struct State {
  // A list: open connections keep pointers to their database.
  std::list<std::pair<std::string, Database>> databases;
  // Scripts waiting for a data source that Catalog.Create has yet to make; FindDatabase does not
  // look here, so a connection cannot open them.
  std::list<std::pair<std::string, Database>> forNewDatabases;
  std::vector<RecordedCall> calls;
  std::vector<Failure> failures;
  // The last number given out for each kind of object; they are not reset when calls are cleared.
  std::map<std::string, int> counters;
  std::map<std::string, std::string> aliases;  // Recordset#3 -> Recordset[Empresas]
  // Raised in DoubleObject's constructor and lowered in its destructor, so a number above zero
  // once the program has let go of everything shows a reference not released.
  int live = 0;

  // A new kind starts at 0 in the map and is raised before use, so the first connection is
  // "Connection#1".
  std::string NextName(const std::string& kind) { return kind + "#" + std::to_string(++counters[kind]); }

  // Data sources compare without letter case, as Windows paths do. The first match is returned, so
  // a later entry for the same source is not reached. The pointer stays good while the list grows,
  // because list elements do not move.
  static Database* Find(std::list<std::pair<std::string, Database>>& list, const std::string& dataSource) {
    for (auto& [source, database] : list)
      if (Same(source, dataSource)) return &database;
    return nullptr;
  }
  Database* FindDatabase(const std::string& dataSource) { return Find(databases, dataSource); }

  // Gives the error scripted for this call, if there is one, and uses up one of its times. Entries
  // are tried in the order they were added, so an exhausted one makes way for the next with the
  // same key.
  std::optional<ScriptedError> TakeFailure(const std::string& kind, const std::string& objectAndMember) {
    for (Failure& failure : failures) {
      if (failure.times == 0) continue;
      if (!Same(failure.key, objectAndMember) && !Same(failure.key, kind + " " + objectAndMember)) continue;
      // With times 2 the next two matching calls fail and the third goes through; -1 is left alone
      // and fails each one.
      if (failure.times > 0) --failure.times;
      return failure.error;
    }
    return std::nullopt;
  }
};

namespace {

// These words are both the start of RecordedCall::Text and the optional prefix of a failure key,
// so changing one changes what tests compare and script.
const char* KindWord(CallKind kind) {
  switch (kind) {
    case CallKind::Get: return "get";
    case CallKind::Put: return "put";
    case CallKind::PutRef: return "putref";
    case CallKind::Method: return "call";
    case CallKind::Create: return "create";
    case CallKind::Unknown: return "unknown";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------
// The objects

class DoubleObject : public IDispatch {
 public:
  DoubleObject(std::shared_ptr<State> state, std::string kind, std::string name)
      : state_(std::move(state)), kind_(std::move(kind)), name_(std::move(name)) {
    ++state_->live;
  }
  // Virtual because Release deletes through this base; the subclasses give back their references
  // in their own destructors.
  virtual ~DoubleObject() { --state_->live; }

  const std::string& name() const { return name_; }

  // The three accepted ids give the same pointer with one more reference, which the caller has to
  // release.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) || IsEqualIID(id, kDoubleObjectId)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // A plain counter, not an interlocked one: an object must be used from one thread at a time.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Kept in a local because references_ is gone once the object is deleted.
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // Zero tells callers that there is no type information, which leaves them GetIDsOfNames and
  // Invoke.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }

  // Looks the names up without letter case. The id is the place in Members() plus one, so 0 and
  // the negative ids, which COM reserves, are not given out.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    HRESULT result = S_OK;
    const auto& members = Members();
    for (UINT n = 0; n < count; ++n) {
      ids[n] = DISPID_UNKNOWN;
      const std::string wanted = Narrow(names[n]);
      for (size_t i = 0; i < members.size(); ++i)
        if (Same(members[i].name, wanted)) ids[n] = static_cast<DISPID>(i + 1);
      // COM wants the remaining names resolved even after one fails. Only the first is a member
      // name, the others would be argument names, so only a failure of the first is recorded as an
      // unknown member.
      if (ids[n] == DISPID_UNKNOWN) {
        result = DISP_E_UNKNOWNNAME;
        if (n == 0)
          state_->calls.push_back({name_, wanted, CallKind::Unknown, {}, ErrorNumber(DISP_E_UNKNOWNNAME)});
      }
    }
    return result;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                   EXCEPINFO* exception, UINT* badArgument) override {
    const auto& members = Members();
    // Also refuses id 0, the default member, so an object here cannot be used in place of its
    // value.
    if (id < 1 || static_cast<size_t>(id) > members.size()) return DISP_E_MEMBERNOTFOUND;
    const Member& member = members[id - 1];
    // Keep ourselves alive through the call: a Close may let go of the last outside reference.
    AddRef();
    HRESULT hr = InvokeMember(member, flags, parameters, result, exception, badArgument);
    // May delete this object, which is why the result waits in a local and nothing of the object
    // is touched afterwards.
    Release();
    return hr;
  }

 protected:
  // Has to give the same table on each call: an id got from GetIDsOfNames is used as a place in it
  // later.
  virtual const std::vector<Member>& Members() const = 0;
  // Carries out a call whose member, argument count and types have been checked. It may throw
  // Raised. result can be null when the caller wants no value; otherwise it has been initialised
  // to Empty.
  virtual void Run(const Member& member, CallKind kind, const Args& args, VARIANT* result) = 0;
  virtual std::string Source() const { return "ADODB." + kind_; }

  std::shared_ptr<State> state_;
  std::string kind_;

 private:
  // Checks in a fixed order: kind of call, named arguments, whether the member allows it, then
  // number and types of arguments. A refused call is recorded with its DISP_E code and does not
  // reach Run; an accepted one is recorded before it runs, so failures show in the record as well.
  HRESULT InvokeMember(const Member& member, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                       EXCEPINFO* exception, UINT* badArgument) {
    CallKind kind;
    // Writes are recognised first, whatever the member's nature, so that writing to a method is
    // recorded as a put and then refused by the table check.
    if (flags & DISPATCH_PROPERTYPUT) {
      kind = CallKind::Put;
    } else if (flags & DISPATCH_PROPERTYPUTREF) {
      kind = CallKind::PutRef;
    } else if (member.nature == Nature::Method && (flags & DISPATCH_METHOD)) {
      kind = CallKind::Method;
    } else if (member.nature == Nature::Property && (flags & DISPATCH_PROPERTYGET)) {
      kind = CallKind::Get;
    } else {
      return Record(member, CallKind::Unknown, {}, DISP_E_MEMBERNOTFOUND);
    }

    const UINT count = parameters ? parameters->cArgs : 0;
    const UINT named = parameters ? parameters->cNamedArgs : 0;
    // A property write passes its value as the one named argument DISPID_PROPERTYPUT.
    const bool writes = kind == CallKind::Put || kind == CallKind::PutRef;
    if (writes && (named != 1 || parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
      return Record(member, kind, {}, DISP_E_PARAMNOTFOUND);
    if (!writes && named != 0) return Record(member, kind, {}, DISP_E_NONAMEDARGS);

    // Arguments in written order: IDispatch passes them last to first, after the named ones.
    std::vector<VARIANT*> positional;
    // With three arguments written a, b, c, rgvarg holds c, b, a, and the loop takes places 2, 1,
    // 0. In a property write with one argument, count equals named and nothing is taken here.
    for (UINT i = count; i > named; --i) positional.push_back(&parameters->rgvarg[i - 1]);
    VARIANT* value = writes ? &parameters->rgvarg[0] : nullptr;

    // Rendered before anything runs, so the record shows what was passed even if the call later
    // changes it by reference.
    std::vector<RecordedArgument> recorded;
    for (VARIANT* argument : positional) recorded.push_back({argument->vt, Render(*argument), {}});
    if (value) recorded.push_back({value->vt, Render(*value), {}});

    // Refuses a write to a method, to a read-only property, or by reference to a property that
    // takes only values.
    if (writes && (member.nature != Nature::Property || (kind == CallKind::Put && !member.put) ||
                   (kind == CallKind::PutRef && !member.putRef)))
      return Record(member, kind, recorded, DISP_E_MEMBERNOTFOUND);
    if (positional.size() > member.params.size()) return Record(member, kind, recorded, DISP_E_BADPARAMCOUNT);

    Args args;
    // Walks the declared parameters, not the passed ones, so args has an entry for each parameter,
    // null for trailing ones the caller did not write.
    for (size_t i = 0; i < member.params.size(); ++i) {
      const bool given = i < positional.size() && !Omitted(*positional[i]);
      if (!given) {
        if (!member.params[i].optional) return Record(member, kind, recorded, DISP_E_PARAMNOTOPTIONAL);
        args.Add(nullptr);
        continue;
      }
      if (!TypeFits(member.params[i].type, *positional[i])) {
        // The position is reported in rgvarg's reversed order: the second of three arguments, i =
        // 1, is 3 - 1 - 1 = 1.
        if (badArgument) *badArgument = count - 1 - static_cast<UINT>(i);
        return Record(member, kind, recorded, DISP_E_TYPEMISMATCH);
      }
      args.Add(positional[i]);
    }
    // Only a put is checked against a declared type; a putref value goes on to Run, which looks at
    // its type itself.
    if (kind == CallKind::Put && !TypeFits(*member.put, *value)) {
      if (badArgument) *badArgument = 0;
      return Record(member, kind, recorded, DISP_E_TYPEMISMATCH);
    }
    if (value) args.Add(value);

    // An index rather than a reference, since a reference into calls would dangle if the vector
    // grew during Run.
    const size_t index = state_->calls.size();
    state_->calls.push_back({name_, member.name, kind, recorded, 0});
    // A caller may pass an uninitialised VARIANT, and the Set... helpers and the VariantClear in
    // the handler need it in a known state.
    if (result) VariantInit(result);
    try {
      // Comes before Run, so a scripted failure leaves databases, cursors and edits as they were.
      if (auto failure = state_->TakeFailure(KindWord(kind), kind_ + "." + member.name))
        Raise(failure->code, failure->description, Source());
      Run(member, kind, args, result);
    } catch (const Raised& raised) {
      // The record was entered with error 0; this marks it as failed without changing its place in
      // the order.
      state_->calls[index].error = ErrorNumber(raised.code);
      // Drops a result that Run had begun to fill, so a failed call hands over neither text nor
      // object.
      if (result) VariantClear(result);
      if (exception) {
        *exception = {};
        exception->scode = raised.code;
        // The strings in the EXCEPINFO become the caller's to free.
        exception->bstrSource = NewBstr(raised.source.empty() ? Source() : raised.source);
        exception->bstrDescription = raised.description.empty() ? nullptr : NewBstr(raised.description);
      }
      // The same code for every raised error; the real one is in scode, which a caller that passes
      // no EXCEPINFO does not get.
      return DISP_E_EXCEPTION;
    }
    // What the call wrote back into by-reference arguments.
    for (size_t i = 0; i < positional.size(); ++i)
      if (positional[i]->vt == (VT_VARIANT | VT_BYREF) && positional[i]->pvarVal)
        state_->calls[index].arguments[i].out = Render(*positional[i]->pvarVal) + " " + TypeName(positional[i]->pvarVal->vt);
    return S_OK;
  }

  // Returns hr so that each refusal in InvokeMember is recorded and returned in one statement.
  HRESULT Record(const Member& member, CallKind kind, std::vector<RecordedArgument> arguments, HRESULT hr) {
    state_->calls.push_back({name_, member.name, kind, std::move(arguments), ErrorNumber(hr)});
    return hr;
  }

  std::string name_;
  // Starts at 1: whoever writes new owns that reference and must hand it on or release it.
  ULONG references_ = 1;
};

// Gives a borrowed pointer, or null for null and for objects of other makers. The cast relies on
// QueryInterface giving an IDispatch of a DoubleObject for this id.
DoubleObject* AsDoubleObject(IUnknown* object) {
  if (!object) return nullptr;
  IDispatch* found = nullptr;
  if (FAILED(object->QueryInterface(kDoubleObjectId, reinterpret_cast<void**>(&found)))) return nullptr;
  found->Release();  // the caller holds its own reference
  return static_cast<DoubleObject*>(found);
}

std::string ObjectNameOf(IUnknown* object) {
  DoubleObject* ours = AsDoubleObject(object);
  return ours ? ours->name() : "foreign object";
}

// Like the other Set... helpers it overwrites without clearing, so the target must not own
// anything: InvokeMember initialises the result, and Execute clears its output argument first.
void SetLong(VARIANT* result, long value) {
  if (!result) return;
  result->vt = VT_I4;
  result->lVal = value;
}
void SetBool(VARIANT* result, bool value) {
  if (!result) return;
  result->vt = VT_BOOL;
  // Automation's true is -1, all bits set; a plain 1 would fail a caller's comparison with True.
  result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void SetText(VARIANT* result, const std::string& text) {
  if (!result) return;
  result->vt = VT_BSTR;
  result->bstrVal = NewBstr(text);
}
// Hands the caller its own reference to a new object.
void SetObject(VARIANT* result, DoubleObject* object) {
  // Nobody takes the object, so its first reference is dropped here; otherwise it would stay alive
  // and be counted in live.
  if (!result) {
    object->Release();
    return;
  }
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
}

// A stored value as the provider gives it for a column of the given type.
void ValueToVariant(const db::FieldValue& value, long type, VARIANT* out) {
  if (!out) return;
  // Null, text, yes/no and dates are told by the value itself; only numbers depend on the column,
  // because the same stored integer is VT_I2, VT_UI1 or VT_I4 by column type.
  switch (value.kind()) {
    case db::FieldValue::Kind::Null: out->vt = VT_NULL; return;
    case db::FieldValue::Kind::Text: SetText(out, value.AsText()); return;
    case db::FieldValue::Kind::Boolean: SetBool(out, value.AsBoolean()); return;
    case db::FieldValue::Kind::Date:
      out->vt = VT_DATE;
      out->date = value.AsReal();
      return;
    default: break;
  }
  switch (type) {
    case ado::adSmallInt:
      out->vt = VT_I2;
      out->iVal = static_cast<SHORT>(value.AsInteger());
      return;
    case ado::adUnsignedTinyInt:
      out->vt = VT_UI1;
      out->bVal = static_cast<BYTE>(value.AsInteger());
      return;
    case ado::adDouble:
    // A currency column gives its value as VT_R8, not as VT_CY.
    case ado::adCurrency:
      out->vt = VT_R8;
      out->dblVal = value.AsReal();
      return;
    default: SetLong(out, static_cast<long>(value.AsInteger()));
  }
}

// A value written into a column: converted as the provider converts it, or the multiple-step
// error ADO raises when it cannot be.
db::FieldValue VariantToValue(const VARIANT& given, const Column& column) {
  VARIANT v;
  VariantInit(&v);
  // Follows a by-reference argument and gives a copy to convert, so the caller's VARIANT stays
  // untouched.
  if (FAILED(VariantCopyInd(&v, const_cast<VARIANT*>(&given)))) MultipleStepErrors();
  // Empty is stored as Null, just like Null itself, whatever the column's type.
  if (v.vt == VT_NULL || v.vt == VT_EMPTY) return db::FieldValue::Null();
  // Column types not named in the switch are converted to text and then held to the column's size.
  VARTYPE target = VT_BSTR;
  switch (column.type) {
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adUnsignedTinyInt: target = VT_I4; break;
    case ado::adDouble:
    case ado::adCurrency: target = VT_R8; break;
    case ado::adBoolean: target = VT_BOOL; break;
    case ado::adDate: target = VT_DATE; break;
    default: break;
  }
  VARIANT converted;
  VariantInit(&converted);
  // The locale is fixed, so a text such as "1.5" converts alike on machines with other regional
  // settings.
  HRESULT hr = VariantChangeTypeEx(&converted, &v, MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT),
                                   0, target);
  // Released before the result is tested, so that the raise just below does not leak the copy.
  VariantClear(&v);
  if (FAILED(hr)) MultipleStepErrors();
  db::FieldValue value;
  switch (target) {
    case VT_I4: value = db::FieldValue::Integer(converted.lVal); break;
    case VT_R8: value = db::FieldValue::Real(converted.dblVal); break;
    case VT_BOOL: value = db::FieldValue::Boolean(converted.boolVal != VARIANT_FALSE); break;
    case VT_DATE: value = db::FieldValue::Date(converted.date); break;
    default: {
      std::string text = Bstr(converted.bstrVal);
      // Too long a text is refused, not cut: in a column of size 50, a count of 51 raises the
      // error.
      if (static_cast<long>(CharacterCount(text)) > column.definedSize) {
        // The raise leaves the function past the common VariantClear below, so the text must be
        // freed here.
        VariantClear(&converted);
        MultipleStepErrors();
      }
      value = db::FieldValue::Text(text);
    }
  }
  VariantClear(&converted);
  return value;
}

bool ValidCommandOptions(long options) {
  // Tested before any masking: the unspecified value is -1, which has every flag bit set.
  if (options == ado::adOptionUnspecified) return true;
  const long flags = ado::adAsyncExecute | ado::adAsyncFetch | ado::adAsyncFetchNonBlocking | ado::adExecuteNoRecords |
                     ado::adExecuteStream | ado::adExecuteRecord;
  // What is left without the flags must be exactly one command type. Flags alone leave 0 and are
  // refused, so adExecuteNoRecords has to come together with a type such as adCmdText.
  const long type = options & ~flags;
  return type == ado::adCmdText || type == ado::adCmdTable || type == ado::adCmdStoredProc ||
         type == ado::adCmdUnknown || type == ado::adCmdFile || type == ado::adCmdTableDirect;
}

// Expects options that passed ValidCommandOptions. Unspecified counts as adCmdUnknown, which
// leaves the caller to find out what the text is.
long CommandTypeOf(long options) {
  if (options == ado::adOptionUnspecified) return ado::adCmdUnknown;
  return options & ~(ado::adAsyncExecute | ado::adAsyncFetch | ado::adAsyncFetchNonBlocking | ado::adExecuteNoRecords |
                     ado::adExecuteStream | ado::adExecuteRecord);
}

// Compares each name because table names ignore letter case. Null means there is none; callers
// turn that into their own error.
Table* FindTable(Database& database, const std::string& name) {
  for (auto& [tableName, table] : database.tables)
    if (Same(tableName, name)) return &table;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Jet SQL's CREATE TABLE, the one statement a new database runs before the script knows it.

// A Jet SQL type word as the column it makes: its DataTypeEnum and defined size.
Column JetColumn(const std::string& name, const std::string& word, long size) {
  struct JetType {
    std::vector<const char*> words;
    long type, size;
  };
  static const JetType types[] = {
      {{"TEXT", "VARCHAR", "CHAR", "CHARACTER", "STRING"}, ado::adVarWChar, 255},
      {{"MEMO", "LONGTEXT", "NOTE"}, ado::adLongVarWChar, 536870910},
      {{"INTEGER", "LONG", "INT", "INTEGER4", "COUNTER", "AUTOINCREMENT"}, ado::adInteger, 4},
      {{"SHORT", "SMALLINT", "INTEGER2"}, ado::adSmallInt, 2},
      {{"BYTE", "TINYINT"}, ado::adUnsignedTinyInt, 1},
      {{"YESNO", "BIT", "LOGICAL", "LOGICAL1"}, ado::adBoolean, 2},
      {{"DATETIME", "DATE", "TIME"}, ado::adDate, 8},
      {{"DOUBLE", "FLOAT", "NUMBER", "FLOAT8"}, ado::adDouble, 8},
      {{"CURRENCY", "MONEY"}, ado::adCurrency, 8},
  };
  for (const JetType& type : types)
    for (const char* w : type.words)
      if (Same(w, word)) {
        // Only text takes a size; 255 is its largest.
        if (size != 0 && type.type != ado::adVarWChar)
          Raise(ado::DB_E_ERRORSINCOMMAND, "Syntax error in field definition.", kJet);
        // ParseCreateTable passes 0 when no size was written and refuses other sizes below 1
        // itself.
        if (size < 0 || size > 255) Raise(ado::DB_E_ERRORSINCOMMAND, "Size of field '" + name + "' is too long.", kJet);
        // TEXT(50) gives size 50 and plain TEXT gives 255. The counter flag is not set here;
        // ParseCreateTable sets it from the type word.
        return {name, type.type, size != 0 ? size : type.size};
      }
  Raise(ado::DB_E_ERRORSINCOMMAND, "Syntax error in field definition.", kJet);
}

// "CREATE TABLE name (column TYPE[(size)] [NOT NULL] [PRIMARY KEY], ...)", names plain or in [ ].
std::optional<std::pair<std::string, Table>> ParseCreateTable(const std::string& statement) {
  // Gives nothing only when the text does not begin with CREATE TABLE, so that Execute can go on
  // to the scripted queries. After those two words any mistake raises an error.
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < statement.size() && std::isspace(static_cast<unsigned char>(statement[i]))) ++i;
  };
  // Reads the next name or keyword and moves past it. Brackets allow blanks and other characters
  // inside a name. Without brackets, a text that does not start with a letter, digit or underscore
  // gives an empty word and i stays on that character.
  auto word = [&]() -> std::string {
    skipBlanks();
    if (i < statement.size() && statement[i] == '[') {
      size_t close = statement.find(']', i);
      if (close == std::string::npos) Raise(ado::DB_E_ERRORSINCOMMAND, "Syntax error in CREATE TABLE statement.", kJet);
      std::string name = statement.substr(i + 1, close - i - 1);
      i = close + 1;
      return name;
    }
    size_t start = i;
    while (i < statement.size() && (std::isalnum(static_cast<unsigned char>(statement[i])) || statement[i] == '_')) ++i;
    return statement.substr(start, i - start);
  };
  if (!Same(word(), "CREATE")) return std::nullopt;
  if (!Same(word(), "TABLE")) return std::nullopt;
  const std::string name = word();
  skipBlanks();
  // It throws, so the code after each use may rely on i being inside the text.
  auto syntaxError = [] { Raise(ado::DB_E_ERRORSINCOMMAND, "Syntax error in CREATE TABLE statement.", kJet); };
  if (name.empty() || i >= statement.size() || statement[i] != '(') syntaxError();
  ++i;
  // For "CREATE TABLE T (Id COUNTER PRIMARY KEY, Nome TEXT(50))" the loop adds Id as a four-byte
  // integer marked as counter, then Nome as text of size 50.
  Table table;
  for (;;) {
    const std::string columnName = word();
    const std::string type = word();
    if (columnName.empty() || type.empty()) syntaxError();
    long size = 0;
    skipBlanks();
    if (i < statement.size() && statement[i] == '(') {
      size_t close = statement.find(')', i);
      if (close == std::string::npos) syntaxError();
      size = std::atol(statement.c_str() + i + 1);
      // Refuses "TEXT()" and "TEXT(x)" as well, since atol gives 0 for both.
      if (size <= 0) syntaxError();
      i = close + 1;
    }
    Column column = JetColumn(columnName, type, size);
    // Makes RecordsetObject::Update number new rows in this column.
    column.counter = Same(type, "COUNTER") || Same(type, "AUTOINCREMENT");
    // Constraints up to the next comma or the closing parenthesis: [CONSTRAINT name] PRIMARY KEY,
    // NOT NULL.
    for (;;) {
      skipBlanks();
      if (i >= statement.size()) syntaxError();
      if (statement[i] == ',' || statement[i] == ')') break;
      const std::string constraint = ToUpper(word());
      if (constraint == "CONSTRAINT") {
        if (word().empty()) syntaxError();
        continue;
      }
      // The words are checked one by one and then dropped: the table keeps no key or NOT NULL
      // rule, so nothing enforces them. An unexpected character gives an empty word, which also
      // fails here and so ends the loop.
      if (constraint != "NOT" && constraint != "NULL" && constraint != "PRIMARY" && constraint != "KEY") syntaxError();
    }
    table.columns.push_back(column);
    // Steps over the separator in either case: a comma leads to the next column, the parenthesis
    // ends the list.
    if (statement[i++] == ')') break;
  }
  skipBlanks();
  if (i < statement.size() && statement[i] == ';') ++i;
  skipBlanks();
  // One closing semicolon is allowed; anything more, such as a second statement, is an error.
  if (i != statement.size()) syntaxError();
  return std::make_pair(name, table);
}

// The two classes refer to each other: a connection lists its recordsets, and a recordset holds
// its connection.
class RecordsetObject;

// ADODB.Connection
class ConnectionObject : public DoubleObject {
 public:
  // The base gets a copy of state, not a moved one, because NextName reads it in the same argument
  // list and the order of evaluation is not fixed.
  explicit ConnectionObject(std::shared_ptr<State> state) : DoubleObject(state, "Connection", state->NextName("Connection")) {}

  bool open() const { return database_ != nullptr; }
  // Only to be called while open(); a closed connection has no database to refer to.
  Database& database() { return *database_; }
  // Opens without connection text or password check, for the connection that Catalog.Create makes
  // on the database it has just added.
  void OpenOn(Database* database) { database_ = database; }

  // Keeps a bare pointer without a reference. The recordset holds the reference on the connection;
  // one in each direction would keep both alive for good.
  void Attach(RecordsetObject* recordset) { recordsets_.push_back(recordset); }
  void Detach(RecordsetObject* recordset) {
    recordsets_.erase(std::remove(recordsets_.begin(), recordsets_.end(), recordset), recordsets_.end());
  }

 protected:
  const std::vector<Member>& Members() const override {
    static const std::vector<Member> members = {
        {"Open", Nature::Method, {{Type::Bstr, true}, {Type::Bstr, true}, {Type::Bstr, true}, {Type::Long, true}}},
        {"Close", Nature::Method, {}},
        {"Execute", Nature::Method, {{Type::Bstr}, {Type::OutVariant, true}, {Type::Long, true}}},
        {"OpenSchema", Nature::Method, {{Type::Long}, {Type::Variant, true}, {Type::Variant, true}}},
        {"State", Nature::Property, {}},
        {"ConnectionTimeout", Nature::Property, {}, Type::Long},
        {"CommandTimeout", Nature::Property, {}, Type::Long},
        {"ConnectionString", Nature::Property, {}, Type::Bstr},
        {"Provider", Nature::Property, {}, Type::Bstr},
        {"Mode", Nature::Property, {}, Type::Long},
        {"CursorLocation", Nature::Property, {}, Type::Long},
    };
    return members;
  }

  void Run(const Member& member, CallKind kind, const Args& args, VARIANT* result) override;

 private:
  void Open(const Args& args);
  void Close();
  void Execute(const Args& args, VARIANT* result);
  void OpenSchema(const Args& args, VARIANT* result);

  // Not owned: points into State's list of databases, and null means closed.
  Database* database_ = nullptr;
  std::vector<RecordsetObject*> recordsets_;
  long connectionTimeout_ = 15, commandTimeout_ = 30, mode_ = 0, cursorLocation_ = 2;
  std::string connectionString_;
};

// ADODB.Recordset, and the recordsets that Execute and OpenSchema give.
class RecordsetObject : public DoubleObject {
 public:
  explicit RecordsetObject(std::shared_ptr<State> state) : DoubleObject(state, "Recordset", state->NextName("Recordset")) {}
  // Takes the bare pointer to this recordset out of the connection before the memory goes.
  ~RecordsetObject() override { Disconnect(); }

  // Opened on a connection over a table of its database (rows shared) or over rows of its own.
  void OpenOver(ConnectionObject* connection, Table* table, std::optional<Table> ownRows, long cursorType,
                long lockType) {
    // The recordset must not be connected here already, or the earlier reference would be lost;
    // Open ensures that by refusing an open one, and closing disconnects.
    connection_ = connection;
    connection_->AddRef();
    connection_->Attach(this);
    own_ = std::move(ownRows);
    // Rows of its own live in own_ and are this recordset's alone; otherwise table_ is the
    // database's table and saved edits are seen by whoever reads it.
    table_ = own_ ? &*own_ : table;
    cursorType_ = cursorType == ado::adOpenUnspecified ? ado::adOpenForwardOnly : cursorType;
    lockType_ = lockType == ado::adLockUnspecified ? ado::adLockReadOnly : lockType;
    // Query and schema rows are copies, so the lock type asked for is overridden and writing to
    // them raises NotUpdatable().
    if (own_) lockType_ = ado::adLockReadOnly;
    // keys_ is a snapshot of the rows present now. Rows another recordset adds later do not
    // appear, and rows deleted later stay listed and are recognised when they are read.
    keys_.clear();
    for (size_t i = 0; i < table_->rows.size(); ++i)
      if (!table_->rows[i].empty()) keys_.push_back(i);
    position_ = 0;
    open_ = true;
  }

  // The connection closed: so is every recordset opened on it.
  void ClosedByConnection() {
    // Unlike Close, this does not refuse an edit under way: unsaved changes are dropped and not
    // written to the table.
    open_ = false;
    edit_ = Edit::None;
    pending_.clear();
    Disconnect();
  }

  bool open() const { return open_; }
  const Table& table() const { return *table_; }
  size_t ColumnIndex(const std::string& name) const {
    for (size_t i = 0; i < table_->columns.size(); ++i)
      if (Same(table_->columns[i].name, name)) return i;
    ItemNotFound();
  }

  void CheckOpen() const {
    if (!open_) ObjectClosed();
  }

  db::FieldValue Read(size_t column) {
    CheckOpen();
    // While adding, fields are read from the pending values alone: a column not written yet reads
    // as Null, and no current row is needed.
    if (edit_ == Edit::Add) {
      auto it = pending_.find(column);
      return it == pending_.end() ? db::FieldValue::Null() : it->second;
    }
    if (NoCurrentRow()) NoCurrentRecord();
    if (Deleted(keys_[position_])) DeletedRow();
    // Unsaved changes hide the stored value, so a field reads back what was just written to it.
    if (auto it = pending_.find(column); it != pending_.end()) return it->second;
    return table_->rows[keys_[position_]][column];
  }

  // Only fills pending_; the table changes when Update runs, either called directly or by a
  // movement that saves first.
  void Write(size_t column, const VARIANT& value) {
    CheckOpen();
    if (lockType_ == ado::adLockReadOnly) NotUpdatable();
    if (edit_ != Edit::Add && NoCurrentRow()) NoCurrentRecord();
    // The conversion may raise. It is evaluated before the map entry is made and before edit_
    // changes, so a refused first write does not start an edit.
    pending_[column] = VariantToValue(value, table_->columns[column]);
    // An edit begun by AddNew stays an Add; otherwise Update would write to an old row instead of
    // appending one.
    if (edit_ == Edit::None) edit_ = Edit::InProgress;
  }

 protected:
  const std::vector<Member>& Members() const override {
    static const std::vector<Member> members = {
        {"Open", Nature::Method,
         {{Type::Variant, true}, {Type::Variant, true}, {Type::Long, true}, {Type::Long, true}, {Type::Long, true}}},
        {"Close", Nature::Method, {}},
        {"State", Nature::Property, {}},
        {"BOF", Nature::Property, {}},
        {"EOF", Nature::Property, {}},
        {"RecordCount", Nature::Property, {}},
        {"EditMode", Nature::Property, {}},
        {"CursorType", Nature::Property, {}, Type::Long},
        {"LockType", Nature::Property, {}, Type::Long},
        {"Fields", Nature::Property, {}},
        {"MoveFirst", Nature::Method, {}},
        {"MoveLast", Nature::Method, {}},
        {"MoveNext", Nature::Method, {}},
        {"MovePrevious", Nature::Method, {}},
        {"AddNew", Nature::Method, {{Type::Variant, true}, {Type::Variant, true}}},
        {"Update", Nature::Method, {{Type::Variant, true}, {Type::Variant, true}}},
        {"CancelUpdate", Nature::Method, {}},
        {"Find", Nature::Method, {{Type::Bstr}, {Type::Long, true}, {Type::Long, true}, {Type::Variant, true}}},
    };
    return members;
  }

  void Run(const Member& member, CallKind kind, const Args& args, VARIANT* result) override;

 private:
  // None goes with an empty pending_. InProgress means changes to the row at position_, Add a new
  // row that is not yet in the table.
  enum class Edit { None, InProgress, Add };

  bool Empty() const { return keys_.empty(); }
  // position_ runs from -1, before the first row, to keys_.size(), past the last. An empty
  // recordset is at both ends whatever position_ holds.
  bool AtBOF() const { return Empty() || position_ < 0; }
  bool AtEOF() const { return Empty() || position_ >= static_cast<long>(keys_.size()); }
  bool NoCurrentRow() const { return AtBOF() || AtEOF(); }
  // A deleted row stays in the table as an empty vector, so that the row numbers other recordsets
  // hold keep their meaning.
  bool Deleted(size_t key) const { return key >= table_->rows.size() || table_->rows[key].empty(); }

  void Disconnect() {
    // Makes a second call harmless, as when the destructor runs after the recordset was closed.
    if (!connection_) return;
    ConnectionObject* connection = connection_;
    connection_ = nullptr;
    connection->Detach(this);
    // Comes last because it may destroy the connection, which by then no longer lists this
    // recordset.
    connection->Release();
  }

  void Open(const Args& args);
  void Find(const Args& args);
  // Moving off a row that is being edited saves it first, as ADO does in immediate update mode.
  void SaveBeforeMoving() {
    if (edit_ != Edit::None) Update();
  }
  void Update();
  // Callers check the ends and work out the target before the save, since saving a new row moves
  // position_ itself. If the save raises, the position stays.
  void Move(long to) {
    CheckOpen();
    SaveBeforeMoving();
    position_ = to;
  }

  ConnectionObject* connection_ = nullptr;
  std::optional<Table> own_;
  Table* table_ = nullptr;
  // Row numbers in table_->rows, in the order the cursor visits them; position_ is a place in this
  // list, not a row number.
  std::vector<size_t> keys_;
  long position_ = 0;
  long cursorType_ = ado::adOpenForwardOnly, lockType_ = ado::adLockReadOnly;
  bool open_ = false;
  Edit edit_ = Edit::None;
  long positionBeforeAdd_ = 0;
  // Unsaved values by column index; columns that are not in it keep their stored value on Update.
  std::map<size_t, db::FieldValue> pending_;
};

// Recordset.Fields
class FieldsObject : public DoubleObject {
 public:
  // Holds a reference, so the recordset outlives its Fields object even when the program has let
  // go of it.
  explicit FieldsObject(std::shared_ptr<State> state, RecordsetObject* recordset)
      : DoubleObject(state, "Fields", recordset->name() + ".Fields"), recordset_(recordset) {
    recordset_->AddRef();
  }
  ~FieldsObject() override { recordset_->Release(); }

 protected:
  const std::vector<Member>& Members() const override {
    static const std::vector<Member> members = {
        {"Count", Nature::Property, {}},
        {"Item", Nature::Property, {{Type::Variant}}},
        {"Refresh", Nature::Method, {}},
    };
    return members;
  }
  void Run(const Member& member, CallKind kind, const Args& args, VARIANT* result) override;

 private:
  RecordsetObject* recordset_;
};

// Recordset.Fields(name)
class FieldObject : public DoubleObject {
 public:
  // Named once from the table's own spelling, as Recordset#1.Fields("Nome"), so lookups by ordinal
  // or in another letter case are recorded alike. The recordset must have been opened, as its
  // columns are read here.
  FieldObject(std::shared_ptr<State> state, RecordsetObject* recordset, size_t column)
      : DoubleObject(state, "Field", recordset->name() + ".Fields(\"" + recordset->table().columns[column].name + "\")"),
        recordset_(recordset),
        column_(column) {
    recordset_->AddRef();
  }
  ~FieldObject() override { recordset_->Release(); }

 protected:
  const std::vector<Member>& Members() const override {
    static const std::vector<Member> members = {
        {"Value", Nature::Property, {}, Type::Variant},
        {"Name", Nature::Property, {}},
        {"Type", Nature::Property, {}},
        {"DefinedSize", Nature::Property, {}},
        {"ActualSize", Nature::Property, {}},
    };
    return members;
  }

  // The object stands for a column, not for a row: each use goes to the recordset's current row,
  // so one Field kept through a loop gives a new value after MoveNext.
  void Run(const Member& member, CallKind kind, const Args& args, VARIANT* result) override {
    const Column& column = recordset_->table().columns[column_];
    const std::string name = member.name;
    if (name == "Value") {
      if (kind == CallKind::Put)
        recordset_->Write(column_, args.Raw(0));
      else
        ValueToVariant(recordset_->Read(column_), column.type, result);
    } else if (name == "Name") {
      SetText(result, column.name);
    } else if (name == "Type") {
      SetLong(result, column.type);
    } else if (name == "DefinedSize") {
      SetLong(result, column.definedSize);
    } else if (name == "ActualSize") {
      db::FieldValue value = recordset_->Read(column_);
      // Text is measured in bytes of UTF-16, two per unit, so "abc" gives 6. Null gives 0 and
      // other types their defined size.
      SetLong(result, value.IsNull() ? 0 : value.kind() == db::FieldValue::Kind::Text
                                               ? static_cast<long>(Widen(value.AsText()).size() * 2)
                                               : column.definedSize);
    }
  }

 private:
  RecordsetObject* recordset_;
  size_t column_;
};

// ADOX.Catalog: creates a new database, as Jet writes a new file.
class CatalogObject : public DoubleObject {
 public:
  explicit CatalogObject(std::shared_ptr<State> state) : DoubleObject(state, "Catalog", state->NextName("Catalog")) {}
  ~CatalogObject() override {
    if (connection_) connection_->Release();
  }

 protected:
  const std::vector<Member>& Members() const override {
    static const std::vector<Member> members = {
        {"Create", Nature::Method, {{Type::Bstr}}},
        {"ActiveConnection", Nature::Property, {}, Type::Variant, true},
    };
    return members;
  }
  std::string Source() const override { return "ADOX.Catalog"; }

  void Run(const Member& member, CallKind kind, const Args& args, VARIANT* result) override {
    // The remaining member is ActiveConnection, so everything below deals with reading or setting
    // it.
    if (std::string(member.name) == "Create") return Create(args.Text(0), result);
    if (kind == CallKind::Get) {
      if (!connection_) {
        if (result) result->vt = VT_EMPTY;
        return;
      }
      // SetObject hands over a reference, and the catalogue has to keep its own.
      connection_->AddRef();
      SetObject(result, connection_);
      return;
    }
    // Setting the catalogue's connection: only letting go of it (Nothing) is needed here.
    const VARIANT& value = args.Raw(0);
    // A put and a putref both arrive here with the value at place 0.
    if (value.vt == VT_DISPATCH && !value.pdispVal) {
      if (connection_) connection_->Release();
      connection_ = nullptr;
      return;
    }
    NotModelled("ActiveConnection set to an object or a connection text");
  }

 private:
  void Create(const std::string& text, VARIANT* result);

  // An owned reference, set by Create and null before that or after ActiveConnection was set to
  // Nothing.
  ConnectionObject* connection_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Connection

void ConnectionObject::Run(const Member& member, CallKind kind, const Args& args, VARIANT* result) {
  const std::string name = member.name;
  if (name == "Open") return Open(args);
  if (name == "Close") return Close();
  if (name == "Execute") return Execute(args, result);
  if (name == "OpenSchema") return OpenSchema(args, result);
  if (name == "State") return SetLong(result, open() ? ado::adStateOpen : ado::adStateClosed);
  // Shared by the numeric properties: a put refuses negative numbers and stores the rest, a get
  // returns the stored number. The values have no further effect on how the connection behaves.
  auto property = [&](long& field) {
    if (kind == CallKind::Put) {
      if (args.Long(0, 0) < 0) InvalidArgument();
      field = args.Long(0, 0);
    } else {
      SetLong(result, field);
    }
  };
  if (name == "ConnectionTimeout") return property(connectionTimeout_);
  if (name == "CommandTimeout") return property(commandTimeout_);
  if (name == "Mode") return property(mode_);
  if (name == "CursorLocation") return property(cursorLocation_);
  if (name == "ConnectionString") {
    if (kind == CallKind::Put) {
      // The text can be changed only while closed; it serves the next Open that brings no text of
      // its own.
      if (open()) ObjectOpen();
      connectionString_ = args.Text(0);
    } else {
      SetText(result, connectionString_);
    }
    return;
  }
  if (name == "Provider") {
    if (kind == CallKind::Put) NotModelled("Provider set");
    SetText(result, "Microsoft.Jet.OLEDB.4.0");
  }
}

// Checks in turn the state, the options, the provider, the file and the password; the first that
// fails decides the error. The user name and password arguments are accepted but not looked at.
void ConnectionObject::Open(const Args& args) {
  if (open()) ObjectOpen();
  const long options = args.Long(3, ado::adConnectUnspecified);
  if (options != ado::adConnectUnspecified && options != ado::adAsyncConnect) InvalidArgument();
  if (options == ado::adAsyncConnect) NotModelled("asynchronous open");
  const std::string text = args.Has(0) ? args.Text(0) : connectionString_;
  auto pairs = ParseConnectionString(text);
  // OLE DB falls back to its ODBC provider when the text names none, hence the foreign wording and
  // source of this error.
  if (!pairs.count("PROVIDER"))
    Raise(E_FAIL, "[Microsoft][ODBC Driver Manager] Data source name not found and no default driver specified",
          "Microsoft OLE DB Provider for ODBC Drivers");
  if (!Same(pairs["PROVIDER"], "Microsoft.Jet.OLEDB.4.0"))
    Raise(ado::adErrProviderNotFound, "Provider cannot be found. It may not be properly installed.");
  const std::string path = pairs["DATA SOURCE"];
  Database* database = state_->FindDatabase(path);
  if (!database) Raise(E_FAIL, "Could not find file '" + path + "'.", kJet);
  // A missing key reads as empty text, so a database without a password opens without one. The
  // comparison heeds letter case.
  if (pairs["JET OLEDB:DATABASE PASSWORD"] != database->password)
    Raise(ado::DB_SEC_E_AUTH_FAILED, "Not a valid password.", kJet);
  // Nothing is stored before this point, so a failed Open leaves the connection closed with its
  // earlier text.
  connectionString_ = text;
  database_ = database;
  // Only the file name is kept: C:\data\base.mdb gives Connection[base.mdb]. Without a separator,
  // npos + 1 is 0 and the whole path is used.
  state_->aliases[name()] = "Connection[" + path.substr(path.find_last_of("\\/") + 1) + "]";
}

void ConnectionObject::Close() {
  if (!open()) ObjectClosed();
  // Closing a connection closes every recordset opened on it.
  std::vector<RecordsetObject*> recordsets = recordsets_;
  // Goes through a copy of the list, because each recordset detaches itself from recordsets_ on
  // the way and would upset the iteration.
  for (RecordsetObject* recordset : recordsets) recordset->ClosedByConnection();
  database_ = nullptr;
}

void ConnectionObject::Execute(const Args& args, VARIANT* result) {
  if (!open()) ObjectClosed();
  const long options = args.Long(2, ado::adOptionUnspecified);
  if (!ValidCommandOptions(options)) InvalidArgument();
  const long type = CommandTypeOf(options);
  if (type != ado::adCmdText && type != ado::adCmdUnknown) NotModelled("Execute of a non-text command");
  const std::string text = args.Text(0);
  long affected = 0;
  std::optional<Table> rows;
  // Tried in order: scripted statements, CREATE TABLE, fixed queries, computed queries. A scripted
  // statement therefore takes precedence even over a CREATE TABLE with the same text.
  if (auto it = database_->statements.find(text); it != database_->statements.end()) {
    // The script function makes its changes on the database directly and returns the number of
    // rows affected.
    affected = it->second(*database_);
  } else if (auto created = ParseCreateTable(text)) {
    if (FindTable(*database_, created->first))
      Raise(ado::DB_E_ERRORSINCOMMAND, "Table '" + created->first + "' already exists.", kJet);
    database_->tables[created->first] = created->second;
  } else if (auto query = database_->queries.find(text); query != database_->queries.end()) {
    // A copy of the scripted rows, so the same query can be run again from the same start.
    rows = query->second;
    // A query affects no rows; -1 says that there is no count.
    affected = -1;
  } else if (auto computed = database_->computedQueries.find(text); computed != database_->computedQueries.end()) {
    rows = computed->second(*database_);
    affected = -1;
  } else {
    InvalidStatement();
  }
  if (args.Has(1)) {
    VARIANT* out = args.values[1]->pvarVal;
    // Frees what the caller's variable held, since SetLong overwrites without clearing.
    VariantClear(out);
    SetLong(out, affected);
  }
  // The unspecified value is excluded first, because as -1 it would appear to contain this flag.
  if (options != ado::adOptionUnspecified && (options & ado::adExecuteNoRecords)) {
    if (result) {
      // The caller gets Nothing: a VT_DISPATCH with a null pointer, not an Empty.
      result->vt = VT_DISPATCH;
      result->pdispVal = nullptr;
    }
    return;
  }
  // A statement without rows still gives a recordset object, but a closed one, on which moving or
  // reading fields raises ObjectClosed().
  auto* recordset = new RecordsetObject(state_);
  if (rows) recordset->OpenOver(this, nullptr, std::move(rows), ado::adOpenForwardOnly, ado::adLockReadOnly);
  SetObject(result, recordset);
}

void ConnectionObject::OpenSchema(const Args& args, VARIANT* result) {
  if (!open()) ObjectClosed();
  const long schema = args.Long(0, 0);
  // Separates numbers that are no schema at all, an argument error, from schemas that exist but
  // are not offered here, which NotCapable() reports.
  if (schema < ado::adSchemaProviderSpecific || schema > 44) InvalidArgument();
  if (schema == ado::adSchemaProviderSpecific && !args.Has(2)) InvalidArgument();
  if (schema != ado::adSchemaTables) NotCapable();
  // Restrictions: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE; Empty restricts nothing.
  std::vector<std::string> restrictions(4);
  if (args.Has(1)) {
    const VARIANT& given = args.Raw(1);
    if (given.vt != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(given.parray) != 1) InvalidArgument();
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(given.parray, 1, &lower);
    SafeArrayGetUBound(given.parray, 1, &upper);
    // Fewer than four restrictions are fine; the rest stay empty and restrict nothing.
    if (upper - lower + 1 > 4) InvalidArgument();
    for (LONG i = lower; i <= upper; ++i) {
      VARIANT element;
      VariantInit(&element);
      SafeArrayGetElement(given.parray, &i, &element);
      // Placed by distance from the lower bound, so arrays starting at 0 and at 1 both put the
      // first element on TABLE_CATALOG. Types other than text and Empty are refused.
      if (element.vt == VT_BSTR)
        restrictions[i - lower] = Bstr(element.bstrVal);
      else if (element.vt != VT_EMPTY)
        InvalidArgument();
      VariantClear(&element);
    }
  }
  Table tables;
  tables.columns = {{"TABLE_CATALOG", ado::adVarWChar, 255}, {"TABLE_SCHEMA", ado::adVarWChar, 255},
                    {"TABLE_NAME", ado::adVarWChar, 255},    {"TABLE_TYPE", ado::adVarWChar, 255},
                    {"DESCRIPTION", ado::adLongVarWChar, 0}, {"DATE_CREATED", ado::adDate, 8},
                    {"DATE_MODIFIED", ado::adDate, 8}};
  std::vector<std::pair<std::string, std::string>> listed;
  for (const auto& [name, table] : database_->tables) listed.push_back({name, "TABLE"});
  // What Jet lists besides the data tables.
  for (const char* name : {"MSysACEs", "MSysObjects", "MSysQueries", "MSysRelationships"})
    listed.push_back({name, "SYSTEM TABLE"});
  listed.push_back({"MSysAccessObjects", "ACCESS TABLE"});
  listed.push_back({"Consulta de empresas", "VIEW"});
  // One order by name, ignoring case, so data tables, system tables and views come mixed; callers
  // have to go by TABLE_TYPE, not by position.
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return ToUpper(a.first) < ToUpper(b.first); });
  for (const auto& [name, type] : listed) {
    // Only name and type filter the list; restrictions on catalogue and schema are accepted
    // without effect, as those columns are Null in each row.
    if (!restrictions[2].empty() && !Same(restrictions[2], name)) continue;
    if (!restrictions[3].empty() && !Same(restrictions[3], type)) continue;
    // The values follow the order of tables.columns above. The dates are fixed, so the listing is
    // the same on every run.
    tables.rows.push_back({db::FieldValue::Null(), db::FieldValue::Null(), db::FieldValue::Text(name),
                           db::FieldValue::Text(type), db::FieldValue::Null(), db::FieldValue::Date(45000),
                           db::FieldValue::Date(45000)});
  }
  auto* recordset = new RecordsetObject(state_);
  state_->aliases[recordset->name()] = "Recordset[schema]";
  recordset->OpenOver(this, nullptr, std::move(tables), ado::adOpenStatic, ado::adLockReadOnly);
  SetObject(result, recordset);
}

// ---------------------------------------------------------------------------------------------
// Recordset

void RecordsetObject::Run(const Member& member, CallKind kind, const Args& args, VARIANT* result) {
  const std::string name = member.name;
  if (name == "Open") return Open(args);
  if (name == "State") return SetLong(result, open_ ? ado::adStateOpen : ado::adStateClosed);
  if (name == "CursorType" || name == "LockType") {
    // Bound to the chosen field, so the put below changes the member itself.
    long& field = name == "CursorType" ? cursorType_ : lockType_;
    if (kind == CallKind::Put) {
      // Set while closed, these serve as defaults for an Open that leaves the arguments out.
      if (open_) ObjectOpen();
      field = args.Long(0, 0);
    } else {
      SetLong(result, field);
    }
    return;
  }
  // Open, State, CursorType and LockType are dealt with above because they work on a closed
  // recordset; the members from here on do not.
  CheckOpen();
  if (name == "Close") {
    // ADO refuses to close a recordset with an edit under way.
    if (edit_ != Edit::None) Raise(ado::adErrIllegalOperation, "Operation is not allowed in this context.");
    open_ = false;
    Disconnect();
  } else if (name == "BOF") {
    // During AddNew the new row is the current one, so BOF and EOF are both False even if the
    // recordset has no rows yet.
    SetBool(result, edit_ != Edit::Add && AtBOF());
  } else if (name == "EOF") {
    SetBool(result, edit_ != Edit::Add && AtEOF());
  } else if (name == "RecordCount") {
    // A forward-only cursor does not know its length and gives -1. Other cursors count the rows
    // listed at opening plus those added through this recordset, including any deleted since.
    SetLong(result, cursorType_ == ado::adOpenForwardOnly ? -1 : static_cast<long>(keys_.size()));
  } else if (name == "EditMode") {
    if (edit_ == Edit::Add) return SetLong(result, ado::adEditAdd);
    if (edit_ == Edit::InProgress) return SetLong(result, ado::adEditInProgress);
    // With no current record there is no edit mode to tell.
    if (NoCurrentRow()) NoCurrentRecord();
    SetLong(result, ado::adEditNone);
  } else if (name == "Fields") {
    SetObject(result, new FieldsObject(state_, this));
  } else if (name == "MoveFirst" || name == "MoveLast") {
    // Documented: either call on an empty recordset (BOF and EOF both True) is an error.
    if (Empty()) NoCurrentRecord();
    if (name == "MoveLast" && cursorType_ == ado::adOpenForwardOnly) NotCapable();
    Move(name == "MoveFirst" ? 0 : static_cast<long>(keys_.size()) - 1);
  } else if (name == "MoveNext") {
    // From the last row this moves past the end and EOF becomes True; only a further step from
    // there is an error.
    if (AtEOF()) NoCurrentRecord();
    Move(position_ + 1);
  } else if (name == "MovePrevious") {
    if (cursorType_ == ado::adOpenForwardOnly) NotCapable();
    if (AtBOF()) NoCurrentRecord();
    Move(position_ - 1);
  } else if (name == "AddNew") {
    if (args.Has(0) || args.Has(1)) NotModelled("AddNew with field lists");
    if (lockType_ == ado::adLockReadOnly) NotUpdatable();
    // Saves an earlier edit before pending_ is cleared for the new row; in the other order those
    // changes would be lost.
    SaveBeforeMoving();
    positionBeforeAdd_ = position_;
    pending_.clear();
    edit_ = Edit::Add;
  } else if (name == "Update") {
    if (args.Has(0) || args.Has(1)) NotModelled("Update with field lists");
    Update();
  } else if (name == "CancelUpdate") {
    if (edit_ == Edit::Add) position_ = positionBeforeAdd_;
    // Dropping the pending values is all it takes, since nothing was written to the table; without
    // an edit under way it does nothing.
    pending_.clear();
    edit_ = Edit::None;
  } else if (name == "Find") {
    Find(args);
  }
}

void RecordsetObject::Open(const Args& args) {
  if (open_) ObjectOpen();
  // An argument takes precedence over the property of the same name set beforehand.
  const long cursorType = args.Long(2, cursorType_);
  const long lockType = args.Long(3, lockType_);
  const long options = args.Long(4, ado::adOptionUnspecified);
  if (cursorType < ado::adOpenUnspecified || cursorType > ado::adOpenStatic) InvalidArgument();
  // The lock types begin at 1 and unspecified is -1, so 0 lies between them and has to be refused
  // on its own.
  if (lockType < ado::adLockUnspecified || lockType == 0 || lockType > ado::adLockBatchOptimistic) InvalidArgument();
  if (!ValidCommandOptions(options)) InvalidArgument();
  if (!args.Has(1))
    Raise(ado::adErrInvalidConnection,
          "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
  const VARIANT& connectionArgument = args.Raw(1);
  if (connectionArgument.vt != VT_DISPATCH) NotModelled("a recordset opening its own connection from a text");
  auto* connection = static_cast<ConnectionObject*>(AsDoubleObject(connectionArgument.pdispVal));
  if (!connection || !connection->open())
    Raise(ado::adErrInvalidConnection,
          "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
  if (!args.Has(0) || args.Raw(0).vt != VT_BSTR) InvalidArgument();
  const std::string source = args.Text(0);
  const long type = CommandTypeOf(options);
  Database& database = connection->database();
  Table* table = FindTable(database, source);
  // An unknown command type is settled by the text: if it names a table, the table is opened with
  // its rows shared, otherwise it has to be a scripted query.
  if (type == ado::adCmdTable || type == ado::adCmdTableDirect || (type == ado::adCmdUnknown && table)) {
    if (!table)
      Raise(ado::DB_E_NOTABLE,
            "The Microsoft Jet database engine cannot find the input table or query '" + source +
                "'.  Make sure it exists and that its name is spelled correctly.",
            kJet);
    state_->aliases[name()] = "Recordset[" + source + "]";
    return OpenOver(connection, table, std::nullopt, cursorType, lockType);
  }
  if (type != ado::adCmdText && type != ado::adCmdUnknown) NotModelled("stored procedures and files");
  // Only queries are looked up here, the fixed ones first; scripted statements can be run through
  // Connection.Execute alone.
  std::optional<Table> rows;
  if (auto query = database.queries.find(source); query != database.queries.end())
    rows = query->second;
  else if (auto computed = database.computedQueries.find(source); computed != database.computedQueries.end())
    rows = computed->second(database);
  else
    InvalidStatement();
  const std::string upper = ToUpper(source);
  const size_t from = upper.find(" FROM ");
  // Skips the six characters of " FROM ", then takes the next word: "SELECT * FROM Empresas WHERE
  // x" gives "Recordset[query on Empresas]". The position found in the upper-case text is used on
  // the original, so both must have the same length.
  const std::string queried = from == std::string::npos ? source : source.substr(from + 6);
  state_->aliases[name()] = "Recordset[query on " + queried.substr(0, queried.find(' ')) + "]";
  OpenOver(connection, nullptr, std::move(rows), cursorType, lockType);
}

// Writes pending_ to the table, as a new row or into the current one, and ends the edit. With no
// edit under way it changes nothing and raises no error.
void RecordsetObject::Update() {
  if (edit_ == Edit::Add) {
    std::vector<db::FieldValue> row(table_->columns.size());
    for (const auto& [column, value] : pending_) row[column] = value;
    // A counter column numbers the row itself.
    for (size_t c = 0; c < table_->columns.size(); ++c) {
      if (!table_->columns[c].counter) continue;
      // One more than the highest number present: 1, 2 and 5 give 6, and a table without rows
      // gives 1. Deleted rows do not count, and a value the caller wrote into the column is
      // replaced.
      long long next = 1;
      for (const auto& other : table_->rows)
        if (!other.empty() && !other[c].IsNull()) next = std::max(next, other[c].AsInteger() + 1);
      row[c] = db::FieldValue::Integer(next);
    }
    // Appended at the end, so row numbers held in the keys_ of other recordsets remain right.
    table_->rows.push_back(row);
    keys_.push_back(table_->rows.size() - 1);
    position_ = static_cast<long>(keys_.size()) - 1;  // the new record is the current one
  } else if (edit_ == Edit::InProgress) {
    // If the row is gone the raise comes before pending_ is cleared, so the edit stays under way
    // until CancelUpdate.
    if (Deleted(keys_[position_])) DeletedRow();
    for (const auto& [column, value] : pending_) table_->rows[keys_[position_]][column] = value;
  }
  pending_.clear();
  edit_ = Edit::None;
}

// Reads the criterion completely, settles the starting row, saves an edit under way and then walks
// keys_. Mistakes in the arguments are raised before the save, so they leave both edit and
// position alone.
void RecordsetObject::Find(const Args& args) {
  const std::string criterion = args.Text(0);
  const long skip = args.Long(1, 0);
  const long direction = args.Long(2, ado::adSearchForward);
  if (direction != ado::adSearchForward && direction != ado::adSearchBackward) InvalidArgument();
  if (skip < 0) InvalidArgument();

  // "column = value": the column plain or in brackets, the value a quoted text (an apostrophe
  // doubled inside stands for one), a #date# or a number.
  size_t i = 0;
  auto blanks = [&] {
    while (i < criterion.size() && criterion[i] == ' ') ++i;
  };
  blanks();
  std::string column;
  if (i < criterion.size() && criterion[i] == '[') {
    size_t close = criterion.find(']', i);
    if (close == std::string::npos) InvalidArgument();
    column = criterion.substr(i + 1, close - i - 1);
    i = close + 1;
  } else {
    while (i < criterion.size() && (std::isalnum(static_cast<unsigned char>(criterion[i])) || criterion[i] == '_'))
      column += criterion[i++];
  }
  blanks();
  if (column.empty() || i >= criterion.size()) InvalidArgument();
  if (criterion[i] != '=') NotModelled("Find with an operator other than =");
  ++i;
  blanks();
  if (i >= criterion.size()) InvalidArgument();
  std::optional<std::string> text;
  double number = 0;
  if (criterion[i] == '\'' || criterion[i] == '#') {
    const char quote = criterion[i++];
    std::string value;
    bool closed = false;
    while (i < criterion.size()) {
      if (criterion[i] == quote) {
        // Only the apostrophe can be doubled: 'a''b' gives a'b. Between # signs the first # closes
        // the value.
        if (quote == '\'' && i + 1 < criterion.size() && criterion[i + 1] == '\'') {
          value += '\'';
          i += 2;
          continue;
        }
        ++i;
        closed = true;
        break;
      }
      value += criterion[i++];
    }
    if (!closed) InvalidArgument();
    // A value between # signs is kept as text too and compared with the column's AsText(), not as
    // a date number.
    text = value;
  } else {
    size_t start = i;
    while (i < criterion.size() && criterion[i] != ' ') ++i;
    if (!ParseNumber(criterion.substr(start, i - start), number)) InvalidArgument();
  }
  blanks();
  // Nothing may follow the value, so a criterion with a second condition joined by AND is refused.
  if (i != criterion.size()) InvalidArgument();
  const size_t index = ColumnIndex(column);

  long start = position_;
  if (args.Has(3)) {
    const VARIANT& bookmark = args.Raw(3);
    // Only the numeric constants for current, first and last are understood as a start.
    if (bookmark.vt != VT_I4 && bookmark.vt != VT_I2) NotModelled("Find from a stored bookmark");
    const long which = args.Long(3, 0);
    if (which == ado::adBookmarkFirst)
      start = 0;
    else if (which == ado::adBookmarkLast)
      start = static_cast<long>(keys_.size()) - 1;
    else if (which != ado::adBookmarkCurrent)
      InvalidArgument();
    if (which == ado::adBookmarkCurrent && NoCurrentRow()) NoCurrentRecord();
  } else if (NoCurrentRow()) {
    // Without a start, the search begins at the current record: there must be one.
    NoCurrentRecord();
  }
  SaveBeforeMoving();
  // direction is +1 or -1 and so scales the skip as well: from place 4, skipping 1 backward, the
  // search begins at 3 and runs down to 0. A skip past either end leaves the loop at once as not
  // found.
  for (long at = start + direction * skip; at >= 0 && at < static_cast<long>(keys_.size()); at += direction) {
    // Rows deleted since the recordset was opened are passed over here, where reading them would
    // raise an error.
    if (Deleted(keys_[at])) continue;
    const db::FieldValue& value = table_->rows[keys_[at]][index];
    if (value.IsNull()) continue;
    // Text is compared whole and without letter case, numbers for exact equality. Null was passed
    // over above, so it matches nothing.
    const bool match = text ? EqualsIgnoringCase(value.AsText(), *text) : value.AsReal() == number;
    if (match) {
      position_ = at;
      return;
    }
  }
  // Not found: past the end searching forward, before the start searching backward.
  position_ = direction == ado::adSearchForward ? static_cast<long>(keys_.size()) : -1;
}

// ---------------------------------------------------------------------------------------------
// Fields and Catalog

void FieldsObject::Run(const Member& member, CallKind, const Args& args, VARIANT* result) {
  const std::string name = member.name;
  if (name == "Refresh") return;
  // Needs table_ to be set, which holds because a recordset gives out Fields only while open and
  // keeps the pointer after closing.
  const Table& table = recordset_->table();
  // A closed recordset counts no fields, and asking for one below gives "Item cannot be found",
  // not the error for a closed object.
  if (name == "Count") return SetLong(result, recordset_->open() ? static_cast<long>(table.columns.size()) : 0);
  if (!recordset_->open()) ItemNotFound();
  const VARIANT& index = args.Raw(0);
  size_t column = 0;
  if (index.vt == VT_BSTR) {
    column = recordset_->ColumnIndex(Bstr(index.bstrVal));
  } else if (index.vt == VT_I4 || index.vt == VT_I2) {
    const long ordinal = index.vt == VT_I2 ? index.iVal : index.lVal;
    // Ordinals begin at 0, so with three columns 0 to 2 are accepted.
    if (ordinal < 0 || ordinal >= static_cast<long>(table.columns.size())) ItemNotFound();
    column = static_cast<size_t>(ordinal);
  } else {
    InvalidArgument();
  }
  // The Field takes its own reference on the recordset and so does not depend on this Fields
  // object staying alive.
  SetObject(result, new FieldObject(state_, recordset_, column));
}

// Makes a real file on disk for code that looks for it, and a Database in memory that answers the
// calls. The checks come first, so a refusal leaves neither behind.
void CatalogObject::Create(const std::string& text, VARIANT* result) {
  auto pairs = ParseConnectionString(text);
  if (!Same(pairs["PROVIDER"], "Microsoft.Jet.OLEDB.4.0"))
    Raise(ado::adErrProviderNotFound, "Provider cannot be found. It may not be properly installed.");
  const std::string path = pairs["DATA SOURCE"];
  if (path.empty()) Raise(E_FAIL, "Could not find file ''.", kJet);
  // A path is taken either if this double already knows it or if something exists there on disk.
  if (state_->FindDatabase(path) || GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES)
    Raise(static_cast<HRESULT>(0x80040E17), "Database already exists.", kJet);
  // Jet 4.0 is engine type 5; anything else would make a file of another version.
  if (pairs["JET OLEDB:ENGINE TYPE"] != "5") NotModelled("a database of another engine type");
  // The new file starts with Jet 4.0's header, as Jet writes it.
  const UniqueHandle file(
      CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) Raise(E_FAIL, "Could not find file '" + path + "'.", kJet);
  // Lengths are given explicitly because the text begins with a null character; built from a plain
  // literal it would be empty. The 20 bytes here are then filled up with zeros to 4096.
  std::string header = std::string("\x00\x01\x00\x00", 4) + "Standard Jet DB" + std::string(1, '\0');
  header.resize(4096, '\0');
  DWORD written = 0;
  WriteFile(file.get(), header.data(), static_cast<DWORD>(header.size()), &written, nullptr);

  Database database;
  database.password = pairs["JET OLEDB:DATABASE PASSWORD"];
  // Statements and queries scripted for a database that did not exist yet.
  if (Database* waiting = State::Find(state_->forNewDatabases, path)) {
    // Copied rather than moved, so the waiting script stays in place. Only statements and queries
    // are taken over; tables in the script are not.
    database.statements = waiting->statements;
    database.queries = waiting->queries;
    database.computedQueries = waiting->computedQueries;
  }
  state_->databases.push_back({path, std::move(database)});
  // A second Create lets go of the connection made by the first; a caller that holds its own
  // reference keeps it.
  if (connection_) connection_->Release();
  connection_ = new ConnectionObject(state_);
  connection_->OpenOn(&state_->databases.back().second);
  // Two references are needed, one for the catalogue and one for the caller; new supplied only the
  // first.
  connection_->AddRef();
  SetObject(result, connection_);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The script and the record

std::string RecordedCall::Text() const {
  // A creation has no arguments to show: create Connection#1 "ADODB.Connection".
  if (kind == CallKind::Create) return "create " + object + " \"" + member + "\"";
  std::string text = std::string(KindWord(kind)) + " " + object + "." + member;
  // Value, then type, then what was written back, as in: ref VARIANT|BYREF -> 3 I4.
  auto argumentText = [](const RecordedArgument& argument) {
    std::string t = argument.value + " " + TypeName(argument.type);
    if (!argument.out.empty()) t += " -> " + argument.out;
    return t;
  };
  if (kind == CallKind::Put || kind == CallKind::PutRef) {
    // The written value was recorded last, after any index arguments, and is shown as an
    // assignment: put Recordset#1.LockType = 3 I4.
    if (!arguments.empty()) text += " = " + argumentText(arguments.back());
  } else if (kind == CallKind::Method || !arguments.empty()) {
    text += "(";
    for (size_t i = 0; i < arguments.size(); ++i) text += (i ? ", " : "") + argumentText(arguments[i]);
    text += ")";
  }
  // Present only on calls that failed, so a raised adErrNoCurrentRecord ends the line in its
  // number after " !".
  if (error != 0) text += " !" + std::to_string(error);
  return text;
}

// Throws on an unknown name instead of adding a table, so a misspelt name in a test fails there
// and does not read as an empty table.
Table& Database::table(const std::string& name) {
  Table* found = FindTable(*this, name);
  if (!found) throw std::out_of_range("no table " + name);
  return *found;
}

// Gives the column's values in row order without the deleted rows, so places in the result need
// not match row numbers.
std::vector<db::FieldValue> Database::ColumnValues(const std::string& tableName, const std::string& column) {
  Table& t = table(tableName);
  const size_t index = t.ColumnIndex(column);
  std::vector<db::FieldValue> values;
  for (const auto& row : t.rows)
    if (!row.empty()) values.push_back(row[index]);
  return values;
}

size_t Table::ColumnIndex(const std::string& name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (Same(columns[i].name, name)) return i;
  throw std::out_of_range("no column " + name);
}

// Empties the matching rows and leaves them in place, because erasing them would shift the row
// numbers that open recordsets hold in keys_. The returned count can serve a scripted statement as
// its affected count.
long Table::DeleteWhere(const std::string& column, const db::FieldValue& value) {
  const size_t index = ColumnIndex(column);
  long count = 0;
  for (auto& row : rows)
    if (!row.empty() && row[index] == value) {
      row.clear();
      ++count;
    }
  return count;
}

long Table::DeleteAll() {
  long count = 0;
  for (auto& row : rows)
    if (!row.empty()) {
      row.clear();
      ++count;
    }
  return count;
}

long Table::SetAll(const std::string& column, const db::FieldValue& value) {
  const size_t index = ColumnIndex(column);
  long count = 0;
  // Deleted rows must be passed over: they are empty vectors without a place at index, and writing
  // there would be out of bounds.
  for (auto& row : rows)
    if (!row.empty()) {
      row[index] = value;
      ++count;
    }
  return count;
}

AdoDouble::AdoDouble() : state_(std::make_shared<State>()) {
  // The creator captures the shared state and not this AdoDouble, so it does not depend on the
  // AdoDouble's address or lifetime.
  std::shared_ptr<State> state = state_;
  replaced_ = db::com::SetObjectCreator([state](const std::wstring& progId) -> db::com::Dispatch {
    const std::string name = Narrow(progId);
    DoubleObject* object = nullptr;
    if (Same(name, "ADODB.Connection"))
      object = new ConnectionObject(state);
    else if (Same(name, "ADODB.Recordset"))
      object = new RecordsetObject(state);
    else if (Same(name, "ADOX.Catalog"))
      object = new CatalogObject(state);
    else
      throw AppError{static_cast<long>(CO_E_CLASSSTRING), "Invalid class string"};
    // The ProgID is recorded as the member, in the spelling the caller used.
    state->calls.push_back({object->name(), name, CallKind::Create, {}, 0});
    return db::com::Dispatch(object);
  });
}

// Puts back the creator that was in place before. If two doubles overlap, the later one must be
// destroyed first, or the earlier one's creator would be left installed.
AdoDouble::~AdoDouble() { db::com::SetObjectCreator(std::move(replaced_)); }

Database& AdoDouble::database(const std::string& dataSource) {
  Database* found = state_->FindDatabase(dataSource);
  if (!found) throw std::out_of_range("no database " + dataSource);
  return *found;
}

void AdoDouble::AddDatabase(const std::string& dataSource, Database database) {
  state_->databases.push_back({dataSource, std::move(database)});
}

// Needed only for a database the program will create itself; its script takes effect when
// Catalog.Create is called with the same data source.
void AdoDouble::ScriptNewDatabase(const std::string& dataSource, Database script) {
  state_->forNewDatabases.push_back({dataSource, std::move(script)});
}

// Does not check the key against the known members, so a misspelt one simply never matches a call.
void AdoDouble::Fail(const std::string& objectAndMember, ScriptedError error, int times) {
  state_->failures.push_back({objectAndMember, std::move(error), times});
}

// The reference shows the live record: it grows with later calls and is emptied by ClearCalls.
const std::vector<RecordedCall>& AdoDouble::calls() const { return state_->calls; }

std::vector<std::string> AdoDouble::Texts() const {
  std::vector<std::string> texts;
  for (const RecordedCall& call : state_->calls) texts.push_back(call.Text());
  return texts;
}

// Members compare with letter case, in the spelling of the member tables. A creation is selected
// by its ProgID.
std::vector<std::string> AdoDouble::Texts(const std::vector<std::string>& members) const {
  std::vector<std::string> texts;
  for (const RecordedCall& call : state_->calls)
    if (std::find(members.begin(), members.end(), call.member) != members.end()) texts.push_back(call.Text());
  return texts;
}

// Puts the aliases in place of numbered names after the texts are made, so a test can say
// Recordset[Empresas] and need not count objects. Objects without an alias keep their number.
std::vector<std::string> AdoDouble::NamedTexts(const std::vector<std::string>& members) const {
  std::vector<std::string> texts = Texts(members);
  for (std::string& text : texts)
    for (const auto& [name, alias] : state_->aliases)
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        const size_t end = at + name.size();
        // A digit right after the match means a longer number: Recordset#1 is also found inside
        // Recordset#12, which must be left for its own alias.
        if (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
          at = end;
          continue;
        }
        text.replace(at, name.size(), alias);
        // Goes on behind the inserted alias, so its text is not searched again for the same name.
        at += alias.size();
      }
  return texts;
}

// Clears the record only: databases, scripted failures, aliases and object numbers stay, so a
// recordset made afterwards continues the numbering.
void AdoDouble::ClearCalls() { state_->calls.clear(); }

int AdoDouble::LiveObjects() const { return state_->live; }

}  // namespace ado_double
