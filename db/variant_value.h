// Field values to and from the VARIANTs that ADO gives and takes.
#pragma once

#include <oaidl.h>

#include "db/com_objects.h"
#include "db/field_value.h"

namespace db {

// Empty and Null give Null; VT_BOOL a Boolean; whole numbers an Integer; floating, currency and
// decimal numbers a Real; VT_DATE a Date (the OLE date as it is); text UTF-8. Any other type
// (binary data, objects) throws AppError 13 "Type mismatch", as reading it as a value would.
FieldValue FieldValueFromVariant(const VARIANT& value);

// Integers that fit in 32 bits go as VT_I4 (Jet has no larger whole numbers), others as VT_R8.
com::Variant VariantFromFieldValue(const FieldValue& value);

}  // namespace db
