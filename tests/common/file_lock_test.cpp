// The lock file that lets one save at a time reach a catalogue, from any process or machine.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "base/text.h"
#include "base/unique_handle.h"
#include "common/file_lock.h"
#include "tests/support/test_files.h"

namespace {

TEST(FileLock, OneHolderAtATimeAndNothingLeftBehind) {
  TempFolder folder;
  const std::string path = folder.path() + "~guardando-Tslems.md_";
  AppError error;
  FileLock first, second;
  ASSERT_EQ(first.TryToTake(path, error), FileLock::Attempt::Held);
  EXPECT_TRUE(first.held());
  EXPECT_EQ(AttributesOf(path) & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN) << "no scan lists it";
  EXPECT_EQ(second.TryToTake(path, error), FileLock::Attempt::Busy);
  EXPECT_FALSE(second.held());

  first.Release();
  EXPECT_FALSE(PathExists(path)) << "let go, it is gone";
  EXPECT_EQ(second.TryToTake(path, error), FileLock::Attempt::Held);
}

// Another holder (here a handle of this process, as sharing counts per handle) is waited for:
// the wait is said once, and ends when the holder lets go or at the limit.
TEST(FileLock, AHolderIsWaitedForUntilItLetsGoOrTheLimit) {
  TempFolder folder;
  const std::string path = folder.path() + "~guardando-Tslems.md_";
  WriteWholeFile(path, "");
  AppError error;
  {
    LockedFile holder(path);
    ASSERT_TRUE(holder.held());
    int told = 0;
    FileLock lock;
    const ULONGLONG began = GetTickCount64();
    EXPECT_EQ(lock.Take(path, 0.5, [&] { ++told; }, error), FileLock::Attempt::Busy);
    EXPECT_GE(GetTickCount64() - began, 500u);
    EXPECT_EQ(told, 1);
  }
  std::optional<LockedFile> holder(std::in_place, path);
  ASSERT_TRUE(holder->held());
  UniqueHandle waitBegan(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  std::thread lettingGo([&] {
    WaitForSingleObject(waitBegan.get(), INFINITE);
    holder.reset();
  });
  FileLock lock;
  const FileLock::Attempt attempt = lock.Take(path, 120, [&] { SetEvent(waitBegan.get()); }, error);
  lettingGo.join();
  EXPECT_EQ(attempt, FileLock::Attempt::Held);
}

TEST(FileLock, AFolderThatCannotHoldItIsAFailureWithItsReason) {
  TempFolder folder;
  AppError error;
  FileLock lock;
  EXPECT_EQ(lock.TryToTake(folder.path() + "no existe\\~guardando-Tslems.md_", error), FileLock::Attempt::Failed);
  EXPECT_EQ(error.number, ERROR_PATH_NOT_FOUND);
  MakeFolder(folder.path() + "~guardando-Tslems.md_");
  EXPECT_EQ(lock.Take(folder.path() + "~guardando-Tslems.md_", 60, nullptr, error), FileLock::Attempt::Failed)
      << "a folder in the way is not waited for";
}

}  // namespace
