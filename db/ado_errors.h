// How failed COM and ADO calls become AppError, with the numbers the programs always reported:
// an error of ADO itself (facility FACILITY_CONTROL, 0x800A....) by its code, 3706 for "Provider
// cannot be found...", and any other HRESULT as its signed 32-bit value, -2147467259 for E_FAIL.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "base/app_error.h"

namespace db {

long AdoErrorNumber(HRESULT hr);

// The system's text for an HRESULT without its line break, or "Error 0x80041234" when the
// system has none.
std::string DescribeHresult(HRESULT hr);

// The error of a failed IDispatch::Invoke: the raised exception's number and description (ADO
// fills them from the provider's error, as its Errors collection holds it); the system's text
// when the description is empty. Frees the exception's texts.
AppError ErrorFromInvoke(HRESULT hr, EXCEPINFO& exception);

// A failed call that raised no exception (creating an object).
AppError ErrorFromHresult(HRESULT hr);

}  // namespace db
