/*
 * Makes late-bound calls on COM objects: a member name is resolved to its DISPID and invoked with
 * arguments packed as VARIANTs. Get, Call, Put and GetDispatch all go through Dispatch::Invoke,
 * which throws an AppError for a failing HRESULT. Variant and Dispatch can be moved but not
 * copied, so a BSTR or reference they hold has one owner to free it. CreateObject uses the
 * installed creator if there is one, and otherwise starts COM and asks the system.
 */
#include "db/com_objects.h"

#include <objbase.h>

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "db/ado_errors.h"

namespace db::com {

void EnsureComInitialized() {
  // RPC_E_CHANGED_MODE: the thread already has COM (multithreaded), which serves as well.
  static const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(result) && result != RPC_E_CHANGED_MODE) throw db::ErrorFromHresult(result);
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this != &other) {
    VariantClear(&value_);
    value_ = other.value_;
    // The source must become VT_EMPTY, or both destructors would free the same BSTR or release the
    // same object.
    VariantInit(&other.value_);
  }
  return *this;
}

Variant::Variant(VARTYPE type) : Variant() { value_.vt = type; }

Variant Variant::Null() { return Variant(VT_NULL); }

Variant Variant::Long(long v) {
  Variant result(VT_I4);
  result.value_.lVal = v;
  return result;
}

Variant Variant::Real(double v) {
  Variant result(VT_R8);
  result.value_.dblVal = v;
  return result;
}

Variant Variant::Date(double v) {
  Variant result(VT_DATE);
  result.value_.date = v;
  return result;
}

Variant Variant::Boolean(bool v) {
  Variant result(VT_BOOL);
  result.value_.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
  return result;
}

Variant Variant::Text(const std::string& utf8) {
  std::wstring wide = Widen(utf8);
  // The length is passed explicitly, so a null character inside the text does not cut it short.
  BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!text) throw db::ErrorFromHresult(E_OUTOFMEMORY);
  Variant result(VT_BSTR);
  result.value_.bstrVal = text;
  return result;
}

Variant Variant::RefTo(VARIANT* target) {
  // VariantClear does not touch what a VT_BYREF value points to, so the target stays its owner's
  // to clear.
  Variant result(VT_VARIANT | VT_BYREF);
  result.value_.pvarVal = target;
  return result;
}

Variant Variant::Object(IDispatch* object) {
  // Balances the Release that VariantClear makes for VT_DISPATCH; the caller keeps its own
  // reference.
  if (object) object->AddRef();
  Variant result(VT_DISPATCH);
  result.value_.pdispVal = object;
  return result;
}

Variant Variant::Missing() {
  Variant result(VT_ERROR);
  result.value_.scode = DISP_E_PARAMNOTFOUND;
  return result;
}

Dispatch& Dispatch::operator=(Dispatch&& other) noexcept {
  if (this != &other) {
    Reset();
    object_ = other.object_;
    other.object_ = nullptr;
  }
  return *this;
}

void Dispatch::Reset() {
  if (object_) object_->Release();
  object_ = nullptr;
}

Variant Dispatch::Get(const wchar_t* name, std::vector<Variant> arguments) const {
  // Both flags are passed because a late-bound caller cannot tell a property with arguments from a
  // method; the object picks whichever the member is.
  return Invoke(name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, arguments);
}

Variant Dispatch::Call(const wchar_t* name, std::vector<Variant> arguments) const {
  return Invoke(name, DISPATCH_METHOD, arguments);
}

Dispatch Dispatch::GetDispatch(const wchar_t* name, std::vector<Variant> arguments) const {
  Variant result = Get(name, std::move(arguments));
  // Some members hand out IUnknown rather than IDispatch, so both types are accepted. A null
  // object counts as not set.
  if ((result.value().vt != VT_DISPATCH && result.value().vt != VT_UNKNOWN) || !result.value().punkVal)
    throw RuntimeError(RuntimeErrorKind::ObjectNotSet);
  IDispatch* object = nullptr;
  // QueryInterface adds a reference, which the returned Dispatch takes over; the one in result is
  // released when it goes out of scope.
  HRESULT hr = result.value().punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) throw db::ErrorFromHresult(hr);
  return Dispatch(object);
}

void Dispatch::Put(const wchar_t* name, Variant value) const {
  std::vector<Variant> arguments = Arguments(std::move(value));
  Invoke(name, DISPATCH_PROPERTYPUT, arguments);
}

Variant Dispatch::Invoke(const wchar_t* name, WORD flags, std::vector<Variant>& arguments) const {
  if (!object_) throw RuntimeError(RuntimeErrorKind::ObjectNotSet);
  DISPID id = 0;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  // The name is looked up again on every call, so an unknown member fails here, before anything is
  // invoked.
  HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) throw db::ErrorFromHresult(hr);

  // IDispatch takes the arguments last to first; the copies are shallow, the owners stay here.
  std::vector<VARIANTARG> reversed;
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) reversed.push_back(*it->get());
  DISPID namedPut = DISPID_PROPERTYPUT;
  DISPPARAMS parameters = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // Automation wants the new value of a property put passed as an argument named
  // DISPID_PROPERTYPUT; without the name the put is refused.
  if (flags == DISPATCH_PROPERTYPUT) {
    parameters.rgdispidNamedArgs = &namedPut;
    parameters.cNamedArgs = 1;
  }

  Variant result;
  // Zeroed because ErrorFromInvoke tests its fields and frees its strings even when the object
  // filled in only some of them.
  EXCEPINFO exception = {};
  UINT badArgument = 0;
  hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                       flags == DISPATCH_PROPERTYPUT ? nullptr : result.get(), &exception, &badArgument);
  if (FAILED(hr)) throw db::ErrorFromInvoke(hr, exception);
  return result;
}

std::string TextOf(BSTR text) { return text ? Narrow(std::wstring_view(text, SysStringLen(text))) : std::string(); }

namespace {

ObjectCreator& Creator() {
  // Built on first use, so it is ready even if another file's static initialiser asks for it.
  static ObjectCreator creator;
  return creator;
}

Dispatch CreateSystemObject(const wchar_t* progId) {
  EnsureComInitialized();
  CLSID classId;
  HRESULT hr = CLSIDFromProgID(progId, &classId);
  if (FAILED(hr)) throw db::ErrorFromHresult(hr);
  IDispatch* object = nullptr;
  // An in-process server is a DLL loaded into this program, so it must be registered for the
  // program's own bitness.
  hr = CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) throw db::ErrorFromHresult(hr);
  return Dispatch(object);
}

}  // namespace

Dispatch CreateObject(const wchar_t* progId) {
  return Creator() ? Creator()(progId) : CreateSystemObject(progId);
}

ObjectCreator SetObjectCreator(ObjectCreator creator) { return std::exchange(Creator(), std::move(creator)); }

}  // namespace db::com
