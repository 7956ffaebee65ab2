// Running another program to its end, with a limit on the wait: how an unattended run waits for
// the share check it hands over to.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/program_start.h"
#include "tests/support/test_files.h"

namespace {

TEST(RunProgramToEnd, TellsTheEndTheExitCodeAndAWaitThatRanOut) {
  const TempFolder folder;
  const std::string record = folder.path() + "bitácora.txt";
  const std::string writer = ProgramsFolder() + "change_record_writer.exe";
  DWORD exitCode = 99;

  // A writer that finds the record free ends at once, well inside its limit.
  EXPECT_EQ(RunProgramToEnd(writer, {record, "Tsl110_redXP", "1"}, 60000, exitCode), ProgramRun::Ended);
  EXPECT_EQ(exitCode, 0u);

  // One kept waiting by a holder of the record outlasts a short limit; it is left running, and
  // ends once the holder lets go.
  {
    const LockedFile holder(record, FILE_SHARE_READ);
    ASSERT_TRUE(holder.held());
    const ULONGLONG began = GetTickCount64();
    EXPECT_EQ(RunProgramToEnd(writer, {record, "Tsl110_redXP", "1"}, 500, exitCode), ProgramRun::StillRunning);
    EXPECT_LT(GetTickCount64() - began, 15000u);
  }

  EXPECT_EQ(RunProgramToEnd(folder.path() + "no existe.exe", {}, 1000, exitCode), ProgramRun::NotStarted);
}

}  // namespace
