// The clock seam: local time as an OLE automation date. Tests set a fixed time.
#pragma once

#include <functional>

double Now();
// Replaces the clock; an empty function restores the real one.
void SetClock(std::function<double()> clock);
