/*
 * Follows programs that others start, by the lines in their ".started" files and by a snapshot of
 * the running processes. Both waits poll every 100 ms and stop after 120 seconds without raising
 * an error, so a caller judges by the recorded count.
 */
#include "tests/support/stand_in.h"

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>

#include "base/text.h"
#include "base/unique_handle.h"
#include "tests/support/test_files.h"

namespace {

// Far beyond a start on a loaded machine: reached only when a start was lost.
constexpr ULONGLONG kGuardMilliseconds = 120000;
constexpr DWORD kPollMilliseconds = 100;

bool StandInRunning() {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.valid()) return false;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  bool running = false;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more && !running; more = Process32NextW(snapshot.get(), &entry)) {
    const std::string name = Narrow(entry.szExeFile);
    running = EqualsIgnoringCase(name, "Tessa110.exe") || EqualsIgnoringCase(name, "Tsl110_RedXP.exe");
  }
  return running;
}

}  // namespace

int StartsOf(const std::string& program) {
  const std::string record = ReadWholeFile(program + ".started");
  // Each newline is one start: "a\nb\n" gives 2, and a line still without its newline is not
  // counted.
  return static_cast<int>(std::count(record.begin(), record.end(), '\n'));
}

int WaitForStarts(const std::string& program, int expected) {
  for (const ULONGLONG began = GetTickCount64();
       StartsOf(program) < expected && GetTickCount64() - began < kGuardMilliseconds;)
    Sleep(kPollMilliseconds);
  return StartsOf(program);
}

void WaitForStandInsToEnd() {
  for (const ULONGLONG began = GetTickCount64(); StandInRunning() && GetTickCount64() - began < kGuardMilliseconds;)
    Sleep(kPollMilliseconds);
}
