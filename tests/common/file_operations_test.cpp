#include "common/file_operations.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/path_text.h"
#include "tests/support/test_files.h"

namespace {

TEST(FolderExists, TellsFoldersFromFilesAndMissingPaths) {
  TempFolder temp;
  WriteWholeFile(temp.path() + "archivo.txt", "x");
  EXPECT_TRUE(FolderExists(temp.path()));
  EXPECT_TRUE(FolderExists(RemoveTrailingBackslash(temp.path())));
  EXPECT_TRUE(FolderExists("C:\\"));
  EXPECT_FALSE(FolderExists(temp.path() + "Falta\\"));
  EXPECT_FALSE(FolderExists(temp.path() + "archivo.txt"));
}

TEST(CreateFolderPath, CreatesEveryMissingLevelBelowTheDriveRoot) {
  const std::string top = "C:\\TslNivel1\\";
  ASSERT_FALSE(PathExists(top));
  EXPECT_TRUE(CreateFolderPath(top + "Nivel2\\Nivel3\\"));
  EXPECT_TRUE(PathExists(top + "Nivel2\\Nivel3\\"));
  // An existing path is left as it is.
  WriteWholeFile(top + "Nivel2\\Nivel3\\marca.txt", "x");
  EXPECT_TRUE(CreateFolderPath(top + "Nivel2\\Nivel3\\"));
  EXPECT_EQ(ReadWholeFile(top + "Nivel2\\Nivel3\\marca.txt"), "x");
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
  EXPECT_FALSE(CreateFolderPath(temp.path() + "archivo.bat\\x\\"));
  EXPECT_FALSE(CreateFolderPath("\\\\servidor\\recurso\\Tsl\\"));

  // A drive that does not exist: no folder along the way, nothing reported as made.
  const DWORD drives = GetLogicalDrives();
  char letter = 'Y';
  while (letter > 'D' && (drives & (1u << (letter - 'A')))) --letter;
  ASSERT_FALSE(drives & (1u << (letter - 'A')));
  EXPECT_FALSE(CreateFolderPath(std::string(1, letter) + ":\\Tsl\\"));
  EXPECT_FALSE(CreateFolderPath(std::string(1, letter) + ":\\"));
}

TEST(DeleteFileQuietly, RemovesReadOnlyHiddenFilesAndHidesFailures) {
  TempFolder temp;
  const std::string file = temp.path() + "oculto.md_";
  WriteWholeFile(file, "x");
  SetFileAttributesW(Widen(file).c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  ASSERT_EQ(AttributesOf(file), static_cast<int>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  DeleteFileQuietly(file);
  EXPECT_FALSE(PathExists(file));

  DeleteFileQuietly(file);  // already gone

  const std::string inUse = temp.path() + "en_uso.md_";
  WriteWholeFile(inUse, "x");
  {
    LockedFile lock(inUse);
    ASSERT_TRUE(lock.held());
    DeleteFileQuietly(inUse);
    EXPECT_TRUE(PathExists(inUse));
  }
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
  if (message == WM_APP) ++*reinterpret_cast<int*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(WaitSeconds, WaitsWhileWindowEventsRun) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TslWaitTest";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"TslWaitTest", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  int received = 0;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));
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
