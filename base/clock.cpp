/*
 * Supplies the current local time, from the function given to SetClock or, while that is empty,
 * from Windows.
 */
#include "base/clock.h"

#include <windows.h>

#include "base/ole_date.h"

namespace {

std::function<double()>& ClockFunction() {
  static std::function<double()> clock;
  return clock;
}

double LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  // Milliseconds are left out.
  return MakeOleDate({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond});
}

}  // namespace

double Now() { return ClockFunction() ? ClockFunction()() : LocalNow(); }

void SetClock(std::function<double()> clock) { ClockFunction() = std::move(clock); }
