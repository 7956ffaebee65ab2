/*
 * Checks ownership of Windows handles by its effect on a real file: after a move, reset, release
 * or close, the tests try to open the file again. Search handles are checked apart, with one
 * search that fails and one that succeeds.
 */
#include "base/unique_handle.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// A file of the temporary folder, opened without sharing: a second opening fails while the
// first is open.
class UniqueHandleTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // The process id keeps test programs running at the same time from using one another's file.
    path_ = std::wstring(folder) + L"unique_handle_" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    // The temporary owner closes the new file at the end of this statement, so each test starts
    // with a file that exists, as OPEN_EXISTING requires, and is free.
    ASSERT_TRUE(UniqueHandle(Open(CREATE_ALWAYS)).valid());
  }
  void TearDown() override { DeleteFileW(path_.c_str()); }

  HANDLE Open(DWORD disposition = OPEN_EXISTING) const {
    return CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
  }
  // The file can be opened again: nobody holds it.
  bool Free() const { return UniqueHandle(Open()).valid(); }

  std::wstring path_;
};

TEST_F(UniqueHandleTest, ClosesItsHandleWhenItGoes) {
  {
    const UniqueHandle held(Open());
    ASSERT_TRUE(held.valid());
    EXPECT_FALSE(Free());
    // Tells a held file from a missing one. It is read right after Free, before another call can
    // replace the error code.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_TRUE(Free());
}

TEST_F(UniqueHandleTest, MovingHandsTheHandleOverAndCloseReportsTheClosing) {
  UniqueHandle first(Open());
  UniqueHandle second(std::move(first));
  EXPECT_FALSE(first.valid());
  EXPECT_TRUE(second.valid());
  EXPECT_FALSE(Free());

  UniqueHandle third;
  third = std::move(second);
  EXPECT_FALSE(Free());
  EXPECT_TRUE(third.Close());
  EXPECT_FALSE(third.valid());
  EXPECT_TRUE(Free());
  EXPECT_TRUE(third.Close());  // nothing left to close
}

TEST_F(UniqueHandleTest, ResetClosesTheOldHandleAndReleaseKeepsItOpen) {
  UniqueHandle held(Open());
  held.Reset();
  EXPECT_TRUE(Free());

  held.Reset(Open());
  const HANDLE released = held.Release();
  // Would close the handle if held still owned it. The file stays busy, so Release gave it up and
  // the test must close it.
  held = UniqueHandle();
  EXPECT_FALSE(Free());
  CloseHandle(released);
  EXPECT_TRUE(Free());
}

TEST(UniqueFindHandle, ASearchThatFindsNothingIsNoHandle) {
  WIN32_FIND_DATAW data;
  const UniqueFindHandle none(FindFirstFileW(L"C:\\no_such_folder_of_the_test\\*", &data));
  EXPECT_FALSE(none.valid());
  const UniqueFindHandle some(FindFirstFileW(L"C:\\*", &data));
  EXPECT_TRUE(some.valid());
}

}  // namespace
