/*
 * Checks how pfaVerifDAO locates the DAO library and records its full path as the Path value of
 * the DAO registry key. The fixture prepares the key and an empty standard folder; a test then
 * adds a Path or library files, calls the function, and reads back the value and the message boxes
 * shown. The tests work directly on HKEY_LOCAL_MACHINE and drive C:, so the destructor removes the
 * key and the folder tree to let the next test start without them.
 */
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/app_error.h"
#include "base/text.h"
#include "common/file_operations.h"
#include "install/modInstalar.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"

namespace {

const std::wstring kDaoKey = L"SOFTWARE\\Microsoft\\Shared Tools\\Dao350";
const std::wstring kCurrentVersion = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const std::string kStandardFolder = "C:\\Archivos de programa\\Archivos comunes\\Microsoft Shared\\DAO\\";

// A machine with the DAO key but no "Path" in it and no common-files folder: the library is
// looked for in the standard folder.
class DaoTest : public ::testing::Test {
 protected:
  DaoTest() {
    DeleteValue(HKEY_LOCAL_MACHINE, kCurrentVersion, L"CommonFilesDir");
    HKEY key;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kDaoKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegCloseKey(key);
    CreateFolderPath(kStandardFolder);
  }
  ~DaoTest() override {
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kDaoKey.c_str());
    RemoveTree("C:\\Archivos de programa\\");
  }

  static std::optional<std::wstring> DaoPath() { return StoredString(HKEY_LOCAL_MACHINE, kDaoKey, L"Path"); }

  // Members are constructed before the constructor's body runs, so this one meets CommonFilesDir
  // before the body deletes it. It is destroyed after the destructor's body.
  SavedValue commonFiles_{HKEY_LOCAL_MACHINE, kCurrentVersion, L"CommonFilesDir"};
  ScriptedMessageBoxes boxes_;
};

TEST_F(DaoTest, ARegisteredFolderTouchesNothing) {
  StoreString(HKEY_LOCAL_MACHINE, kDaoKey, L"Path", L"C:\\Otro\\DAO\\dao350.dll");
  EXPECT_EQ(pfaVerifDAO(DaoCheckCaller::Verifier), 0);
  EXPECT_EQ(DaoPath(), L"C:\\Otro\\DAO\\dao350.dll");
  EXPECT_TRUE(boxes_.shown().empty()) << "no library anywhere, and yet nothing is searched";
}

struct LibraryCase {
  const char* name;
  std::vector<std::string> files;  // in the standard folder
  const char* recorded;            // the library as found
};

class LibraryTest : public DaoTest, public ::testing::WithParamInterface<LibraryCase> {};

TEST_P(LibraryTest, TheLibraryFoundIsRecordedWithItsNameOnDisk) {
  // Two bytes are enough, as these tests need the file to be found and not loaded.
  for (const std::string& file : GetParam().files) WriteWholeFile(kStandardFolder + file, "MZ");
  EXPECT_EQ(pfaVerifDAO(DaoCheckCaller::TypeChanger), 0);
  // The Dao36Only row has its extension in capitals, so a path put together from a name in another
  // letter case would not match.
  EXPECT_EQ(DaoPath(), Widen(kStandardFolder + GetParam().recorded));
  EXPECT_TRUE(boxes_.shown().empty());
}

// Dao35First creates Dao360.dll before dao350.dll, so the choice of dao350.dll cannot come from
// the order of creation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LibraryTest,
    ::testing::Values(LibraryCase{"Dao36Only", {"Dao360.DLL"}, "Dao360.DLL"},
                      LibraryCase{"Dao35First", {"Dao360.dll", "dao350.dll"}, "dao350.dll"}),
    [](const ::testing::TestParamInfo<LibraryCase>& info) { return std::string(info.param.name); });

TEST_F(DaoTest, NeitherLibraryEndsTheProgramWithAMessage) {
  // The end of the program reaches the test as a ProgramEnd exception, so the checks after it
  // still run.
  EXPECT_THROW(pfaVerifDAO(DaoCheckCaller::Verifier), ProgramEnd);
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "No ha sido posible localizar la librería DAO 3.60");
  EXPECT_EQ(boxes_.shown()[0].title, "Verificación de Librerías");
  EXPECT_EQ(boxes_.shown()[0].Icon(), static_cast<UINT>(MB_ICONERROR));
  EXPECT_EQ(boxes_.shown()[0].Buttons(), static_cast<UINT>(MB_OK));
  EXPECT_EQ(DaoPath(), std::nullopt);
}

}  // namespace
