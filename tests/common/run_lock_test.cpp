/*
 * Checks that a run lock belongs to one pair of purpose and folder: while another holder has it,
 * each spelling of that folder is refused, and other pairs stay free.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/run_lock.h"
#include "tests/support/lock_holder.h"
#include "tests/support/test_files.h"

namespace {

TEST(RunLock, OneRunPerPurposeAndFolderHoweverTheFolderIsSpelled) {
  TempFolder one, two;
  {
    LockHolder other("Prueba", one.path());
    ASSERT_TRUE(other.held());
    for (const std::string& spelling : {one.path(), ToUpper(one.path()), one.path() + ".\\"}) {
      RunLock lock("Prueba", spelling);
      EXPECT_FALSE(lock.held()) << spelling;
    }
    EXPECT_TRUE(RunLock("Prueba", two.path()).held()) << "another folder";
    EXPECT_TRUE(RunLock("Otra", one.path()).held()) << "another purpose";
  }
  // The holder's scope has ended, so the same pair can be taken.
  RunLock lock("Prueba", one.path());
  EXPECT_TRUE(lock.held()) << "let go";
}

}  // namespace
