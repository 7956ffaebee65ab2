// Small owners for the COM objects the ADO engine works with, and late-bound calls through
// IDispatch by member name, the way a script or VB without references calls ADO. Failures
// throw AppError with ADO's number and description.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

#include "base/app_error.h"

namespace db::com {

// Initialises COM (apartment-threaded) for this thread the first time it is asked, and leaves
// it for the end of the process to tear down: the process-wide catalogue connection may still
// hold ADO objects when static objects are destroyed. Throws when COM cannot be started.
void EnsureComInitialized();

// Owns one VARIANT; cleared when it goes.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(Variant&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
  Variant& operator=(Variant&& other) noexcept;
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;

  static Variant Null();
  static Variant Long(long v);
  static Variant Real(double v);
  // An OLE date.
  static Variant Date(double v);
  static Variant Boolean(bool v);
  static Variant Text(const std::string& utf8);
  // A reference to another VARIANT, for [out] arguments; the referenced one must outlive this.
  static Variant RefTo(VARIANT* target);
  // Takes an object reference (AddRef).
  static Variant Object(IDispatch* object);
  // An optional argument left out in the middle of a call: VT_ERROR with DISP_E_PARAMNOTFOUND.
  static Variant Missing();

  VARIANT* get() { return &value_; }
  const VARIANT& value() const { return value_; }

 private:
  explicit Variant(VARTYPE type);

  VARIANT value_;
};

// The arguments of one call, in their written order (Variant cannot be copied, so no braces).
template <typename... Values>
std::vector<Variant> Arguments(Values... values) {
  std::vector<Variant> arguments;
  (arguments.push_back(std::move(values)), ...);
  return arguments;
}

// Owns one IDispatch reference.
class Dispatch {
 public:
  Dispatch() = default;
  // Takes over a reference the caller owns.
  explicit Dispatch(IDispatch* object) : object_(object) {}
  ~Dispatch() { Reset(); }
  Dispatch(Dispatch&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  Dispatch& operator=(Dispatch&& other) noexcept;
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

  explicit operator bool() const { return object_ != nullptr; }
  IDispatch* get() const { return object_; }
  void Reset();

  // Property read or method call (arguments in their written order).
  Variant Get(const wchar_t* name, std::vector<Variant> arguments = {}) const;
  Variant Call(const wchar_t* name, std::vector<Variant> arguments = {}) const;
  // The object a property or method gives.
  Dispatch GetDispatch(const wchar_t* name, std::vector<Variant> arguments = {}) const;
  void Put(const wchar_t* name, Variant value) const;

 private:
  Variant Invoke(const wchar_t* name, WORD flags, std::vector<Variant>& arguments) const;

  IDispatch* object_ = nullptr;
};

// A BSTR's text as UTF-8; empty for a null BSTR.
std::string TextOf(BSTR text);

// Creates an automation object by its programmatic name ("ADODB.Connection"); AppError when
// it cannot.
Dispatch CreateObject(const wchar_t* progId);

// How CreateObject makes its objects: by default CLSIDFromProgID and CoCreateInstance. Tests put
// a scripted double of ADO's objects here; an empty function restores the system's. Returns the
// creator it replaces.
using ObjectCreator = std::function<Dispatch(const std::wstring& progId)>;
ObjectCreator SetObjectCreator(ObjectCreator creator);

}  // namespace db::com
