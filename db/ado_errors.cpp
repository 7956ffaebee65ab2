/*
 * Turns the HRESULT of a failed COM call into an AppError, either from the exception details a
 * late-bound call filled in or from the HRESULT alone. Both ways share one rule for the number and
 * one fallback for the text.
 */
#include "db/ado_errors.h"

#include <cstdio>

#include "base/system_error.h"
#include "db/com_objects.h"

namespace db {
namespace {

std::string WithoutTrailingBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

long AdoErrorNumber(HRESULT hr) {
  // 0x800A0CB3 has facility 10 and code 0x0CB3, so it becomes 3251; E_FAIL has another facility
  // and stays -2147467259.
  if (HRESULT_FACILITY(hr) == FACILITY_CONTROL && FAILED(hr)) return HRESULT_CODE(hr);
  return static_cast<long>(hr);
}

std::string DescribeHresult(HRESULT hr) {
  std::string text = SystemMessageText(static_cast<unsigned long>(hr));
  if (!text.empty()) return text;
  char fallback[32];
  std::snprintf(fallback, sizeof fallback, "Error 0x%08lX", static_cast<unsigned long>(hr));
  return fallback;
}

AppError ErrorFromInvoke(HRESULT hr, EXCEPINFO& exception) {
  if (hr != DISP_E_EXCEPTION) return ErrorFromHresult(hr);
  // A server may put off filling in the texts until asked, so this comes before the other fields
  // are read.
  if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
  AppError error;
  HRESULT code = exception.scode ? exception.scode : hr;
  error.number = exception.wCode ? exception.wCode : AdoErrorNumber(code);
  error.description = WithoutTrailingBreaks(com::TextOf(exception.bstrDescription));
  if (error.description.empty()) error.description = DescribeHresult(code);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  exception.bstrSource = exception.bstrDescription = exception.bstrHelpFile = nullptr;
  return error;
}

AppError ErrorFromHresult(HRESULT hr) { return AppError{AdoErrorNumber(hr), DescribeHresult(hr)}; }

}  // namespace db
