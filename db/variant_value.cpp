/*
 * Converts field values to and from COM VARIANTs, one switch for each direction. The two are not
 * exact inverses: currency, decimals and integers beyond 32 bits all come back as Real after a
 * round trip.
 */
#include "db/variant_value.h"

#include <climits>

namespace db {

FieldValue FieldValueFromVariant(const VARIANT& value) {
  // These conversions only read their source; MinGW-w64 declares it without const.
  VARIANT* source = const_cast<VARIANT*>(&value);
  // The switch below matches the whole type word, so a by-reference value must first be copied out
  // to its direct form. The recursion then sees a type without VT_BYREF.
  if (value.vt & VT_BYREF) {
    com::Variant direct;
    if (FAILED(VariantCopyInd(direct.get(), source))) throw RuntimeError(RuntimeErrorKind::TypeMismatch);
    return FieldValueFromVariant(direct.value());
  }
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL: return FieldValue::Null();
    case VT_BOOL: return FieldValue::Boolean(value.boolVal != VARIANT_FALSE);
    case VT_I1: return FieldValue::Integer(value.cVal);
    case VT_UI1: return FieldValue::Integer(value.bVal);
    case VT_I2: return FieldValue::Integer(value.iVal);
    case VT_UI2: return FieldValue::Integer(value.uiVal);
    case VT_I4: return FieldValue::Integer(value.lVal);
    case VT_UI4: return FieldValue::Integer(value.ulVal);
    case VT_INT: return FieldValue::Integer(value.intVal);
    case VT_UINT: return FieldValue::Integer(value.uintVal);
    case VT_I8: return FieldValue::Integer(value.llVal);
    case VT_UI8: return FieldValue::Integer(static_cast<long long>(value.ullVal));
    case VT_R4: return FieldValue::Real(value.fltVal);
    case VT_R8: return FieldValue::Real(value.dblVal);
    // Currency is a 64-bit integer scaled by 10000: a stored 125000 gives 12.5.
    case VT_CY: return FieldValue::Real(static_cast<double>(value.cyVal.int64) / 10000.0);
    case VT_DECIMAL: {
      double real = 0;
      if (FAILED(VarR8FromDec(&source->decVal, &real))) throw RuntimeError(RuntimeErrorKind::Overflow);
      return FieldValue::Real(real);
    }
    case VT_DATE: return FieldValue::Date(value.date);
    case VT_BSTR: return FieldValue::Text(com::TextOf(value.bstrVal));
    // Arrays land here too, since VT_ARRAY combined with an element type equals none of the cases.
    default: throw RuntimeError(RuntimeErrorKind::TypeMismatch);
  }
}

com::Variant VariantFromFieldValue(const FieldValue& value) {
  switch (value.kind()) {
    case FieldValue::Kind::Null: return com::Variant::Null();
    case FieldValue::Kind::Integer: {
      long long v = value.AsInteger();
      // Windows keeps long at 32 bits: 2147483647 stays a Long, 2147483648 becomes a Real, exact
      // up to 2^53.
      if (v >= LONG_MIN && v <= LONG_MAX) return com::Variant::Long(static_cast<long>(v));
      return com::Variant::Real(static_cast<double>(v));
    }
    case FieldValue::Kind::Real: return com::Variant::Real(value.AsReal());
    // A Date's day number is read through AsReal; only the VARIANT type sets it apart from a Real.
    case FieldValue::Kind::Date: return com::Variant::Date(value.AsReal());
    case FieldValue::Kind::Boolean: return com::Variant::Boolean(value.AsBoolean());
    case FieldValue::Kind::Text: return com::Variant::Text(value.AsText());
  }
  return com::Variant::Null();
}

}  // namespace db
