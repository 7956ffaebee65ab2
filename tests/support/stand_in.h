// The stand-in main program (tools/stub_main.exe), copied wherever a test needs a program that
// can be started (Tessa110.exe, or Lib\Tsl110_RedXP.exe for the share check), records each start
// as a line of "<its path>.started".
#pragma once

#include <string>

// The starts recorded by the stand-in at `program` so far.
int StartsOf(const std::string& program);
// The starts of the stand-in at `program` once it has recorded `expected` of them. A start
// handed to the desktop shell may take a while on a loaded machine; only a lost one takes the
// whole guard, and then the count so far is returned.
int WaitForStarts(const std::string& program, int expected);
// Waits until no stand-in runs any more. The programs under test start without waiting, so
// only after this has a start that was not expected shown in its record.
void WaitForStandInsToEnd();
