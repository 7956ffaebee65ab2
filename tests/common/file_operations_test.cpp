/*
 * Runs the file and folder helpers against the real file system, and the wait helper against a
 * real message queue. Most tests build their files in a TempFolder, set attributes through the
 * Windows API, call one helper and read the outcome back with PathExists or AttributesOf. Files in
 * use are staged with LockedFile, whose lifetime decides how long the file stays busy. Tests that
 * need a missing drive look for a free letter at run time.
 */
#include "common/file_operations.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "base/text.h"
#include "common/path_text.h"
#include "tests/support/test_files.h"

namespace {

TEST(FolderExists, TellsFoldersFromFilesAndMissingPaths) {
  TempFolder temp;
  WriteWholeFile(temp.path() + "archivo.txt", "x");
  EXPECT_TRUE(FolderExists(temp.path()));
  // The folder's own path ends in a backslash, so this is the same folder in its other spelling.
  EXPECT_TRUE(FolderExists(RemoveTrailingBackslash(temp.path())));
  EXPECT_TRUE(FolderExists("C:\\"));
  EXPECT_FALSE(FolderExists(temp.path() + "Falta\\"));
  EXPECT_FALSE(FolderExists(temp.path() + "archivo.txt"));
}

TEST(CreateFolderPath, CreatesEveryMissingLevelBelowTheDriveRoot) {
  // Sits directly under the drive root, so all three levels have to be made. If the folder were
  // already there the test would prove nothing, hence the ASSERT.
  const std::string top = "C:\\TslNivel1\\";
  ASSERT_FALSE(PathExists(top));
  EXPECT_TRUE(CreateFolderPath(top + "Nivel2\\Nivel3\\"));
  EXPECT_TRUE(PathExists(top + "Nivel2\\Nivel3\\"));
  // An existing path is left as it is.
  WriteWholeFile(top + "Nivel2\\Nivel3\\marca.txt", "x");
  EXPECT_TRUE(CreateFolderPath(top + "Nivel2\\Nivel3\\"));
  EXPECT_EQ(ReadWholeFile(top + "Nivel2\\Nivel3\\marca.txt"), "x");
  // The checks after the first are EXPECTs, which let the test go on after a failure, so this
  // clean-up outside any TempFolder is still reached.
  RemoveTree(top);
}

TEST(CreateFolderPath, ReachesTheLastFolderOfAPathWithoutFinalBackslash) {
  TempFolder temp;
  EXPECT_TRUE(CreateFolderPath(temp.path() + "A\\B"));
  EXPECT_TRUE(PathExists(temp.path() + "A\\B\\"));
}

TEST(CreateFolderPath, FailsWhereNoFolderCanBeMade) {
  TempFolder temp;
  WriteWholeFile(temp.path() + "archivo.bat", "x");
  // A file already has the name the first new level would need, so nothing can be made below it.
  EXPECT_FALSE(CreateFolderPath(temp.path() + "archivo.bat\\x\\"));
  EXPECT_FALSE(CreateFolderPath("\\\\servidor\\recurso\\Tsl\\"));

  // A drive that does not exist: no folder along the way, nothing reported as made.
  const DWORD drives = GetLogicalDrives();
  // Bit 0 of the drive mask is A, so Y is bit 24. The search goes down from Y to the first clear
  // bit: with only Y in use it stops at X.
  char letter = 'Y';
  while (letter > 'D' && (drives & (1u << (letter - 'A')))) --letter;
  // With every letter from Y to D taken the loop ends on D, which is in use; the test then stops
  // here instead of making folders on a real drive.
  ASSERT_FALSE(drives & (1u << (letter - 'A')));
  EXPECT_FALSE(CreateFolderPath(std::string(1, letter) + ":\\Tsl\\"));
  EXPECT_FALSE(CreateFolderPath(std::string(1, letter) + ":\\"));
}

TEST(DeleteFileQuietly, RemovesReadOnlyHiddenFilesAndHidesFailures) {
  TempFolder temp;
  const std::string file = temp.path() + "oculto.md_";
  WriteWholeFile(file, "x");
  // Windows refuses to delete a read-only file, so the helper succeeds only if it deals with that
  // attribute first. The call replaces the whole set, which is why the next check can compare for
  // equality.
  SetFileAttributesW(Widen(file).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  ASSERT_EQ(AttributesOf(file), static_cast<int>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  DeleteFileQuietly(file);
  EXPECT_FALSE(PathExists(file));

  DeleteFileQuietly(file);  // already gone

  const std::string inUse = temp.path() + "en_uso.md_";
  WriteWholeFile(inUse, "x");
  {
    // While this handle is open the deletion fails; the call has no result to report that, so the
    // file still being there is the only sign.
    LockedFile lock(inUse);
    ASSERT_TRUE(lock.held());
    DeleteFileQuietly(inUse);
    EXPECT_TRUE(PathExists(inUse));
  }
}

// One row: the file's starting state, who holds it, and the expected outcome.
struct DeleteCase {
  const char* name;
  DWORD attributes;
  bool held;
  // Used only when held is true. Zero shares nothing, so other attempts to open the file fail
  // while it is held.
  DWORD holderSharing;
  bool deleted;
  long error;  // the system's reason when the file stays
};

TEST(DeleteFileTellingWhy, DeletesWhatItCanAndSaysWhyAFileStays) {
  // In the last row the holder permits deletion, so Windows accepts the request but keeps the file
  // until the last handle closes. That counts as not deleted, with ERROR_DELETE_PENDING as the
  // reason.
  const DeleteCase cases[] = {
      {"plain file", 0, false, 0, true, 0},
      {"read-only hidden file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, false, 0, true, 0},
      {"file held open", 0, true, 0, false, ERROR_SHARING_VIOLATION},
      {"read-only file held open", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, true, 0, false,
       ERROR_SHARING_VIOLATION},
      {"file held open by a program that lets others delete it", 0, true,
       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, false, ERROR_DELETE_PENDING},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder temp;
    const std::string file = temp.path() + "TsleA.md_";
    WriteWholeFile(file, "x");
    // A row with 0 is set as FILE_ATTRIBUTE_NORMAL, the value Windows uses for a file with no
    // other attribute.
    ASSERT_TRUE(SetFileAttributesW(Widen(file).c_str(), c.attributes ? c.attributes : FILE_ATTRIBUTE_NORMAL));
    const int attributesBefore = AttributesOf(file);
    AppError error;
    bool deleted = false;
    {
      // Stays empty in rows without a holder. It lives only in this block, so the handle is closed
      // before the folder is cleaned up.
      std::optional<LockedFile> holder;
      if (c.held) {
        holder.emplace(file, c.holderSharing);
        ASSERT_TRUE(holder->held());
      }
      deleted = DeleteFileTellingWhy(file, error);
      EXPECT_EQ(deleted, c.deleted);
      if (!c.deleted) {
        // Checked while the holder is still open, as a pending deletion would complete once the
        // last handle closes.
        EXPECT_TRUE(PathExists(file));
        EXPECT_EQ(error.number, c.error) << error.description;
        EXPECT_FALSE(error.description.empty());
        EXPECT_EQ(AttributesOf(file), attributesBefore) << "a file that stays keeps its attributes";
      }
    }
    if (c.deleted) {
      EXPECT_FALSE(PathExists(file));
    }
  }
  TempFolder temp;
  AppError error;
  EXPECT_TRUE(DeleteFileTellingWhy(temp.path() + "NoHay.md_", error)) << "no file, nothing to fail";
}

TEST(DriveTypeOf, ClassifiesTheRootOfThePath) {
  EXPECT_EQ(DriveTypeOf("C:\\x"), DRIVE_FIXED);
  EXPECT_EQ(DriveTypeOf("c:\\Archivos de programa\\Velmora\\Tsl\\"), DRIVE_FIXED);
  // N: is mapped as a network drive in this test's prefix.
  EXPECT_EQ(DriveTypeOf("N:\\Tsl\\"), DRIVE_REMOTE);
  const DWORD drives = GetLogicalDrives();
  char letter = 'Y';
  while (letter > 'D' && (drives & (1u << (letter - 'A')))) --letter;
  EXPECT_EQ(DriveTypeOf(std::string(1, letter) + ":\\Tsl\\"), DRIVE_NO_ROOT_DIR);
}

// Counts the messages a window receives.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's user data holds the address of the test's counter. Messages sent during creation
  // arrive before that address is set, so only WM_APP may touch it.
  if (message == WM_APP) ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WaitSeconds, WaitsWhileWindowEventsRun) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TslWaitTest";
  RegisterClassW(&windowClass);
  // A message-only window is never shown and receives no broadcasts, so nothing on the desktop
  // disturbs the count.
  HWND window = CreateWindowW(L"TslWaitTest", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  int received = 0;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));
  // Stays in this thread's queue until something dispatches it, so the counter reaches 1 only if
  // WaitSeconds handles messages while it waits.
  PostMessageW(window, WM_APP, 0, 0);

  const ULONGLONG start = GetTickCount64();
  WaitSeconds(1);
  const ULONGLONG elapsed = GetTickCount64() - start;
  EXPECT_GE(elapsed, 1000u);
  EXPECT_LT(elapsed, 3000u);
  EXPECT_EQ(received, 1);

  const ULONGLONG again = GetTickCount64();
  WaitSeconds(0);
  EXPECT_LT(GetTickCount64() - again, 500u);
  DestroyWindow(window);
}

}  // namespace
