/*
 * Checks where the programs find the folders of Windows, by writing the registry values the
 * lookups read and comparing the answers. The values are the machine's real ones, so the fixture
 * holds a SavedValue for each of them around every test that changes them. Each lookup has an
 * order of sources: a preferred value, then another value or the shell's own answer. The tests
 * remove the sources one after another to see the next one take over. A folder that is found comes
 * back with a final backslash, whether or not the registry value has one.
 */
#include "common/system_folders.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"

namespace {

const std::wstring kShellFolders = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const std::wstring kCurrentVersion = L"Software\\Microsoft\\Windows\\CurrentVersion";
const std::wstring kDao = L"Software\\Microsoft\\Shared Tools\\Dao350";

// The shell's own answer for one of its folders, with a trailing backslash.
std::string ShellFolder(int id) {
  // Starts empty, so a failed call gives just "\", a text of length 1. The test that relies on the
  // shell's answer asserts a longer one first.
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path);
  return Narrow(path) + "\\";
}

TEST(SystemFolder, IsTheSystem32FolderOfWindows) {
  // Compared without regard to case because Windows may spell the folder "System32".
  EXPECT_TRUE(EqualsIgnoringCase(SystemFolder(), WindowsFolder() + "system32\\")) << SystemFolder();
}

class FolderLookupTest : public ::testing::Test {
 protected:
  ~FolderLookupTest() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kDao.c_str()); RegDeleteKeyW(HKEY_LOCAL_MACHINE, kDao.c_str()); }
  // These members are built before the test body and destroyed after TearDown, so they enclose
  // every change a test makes. A test that touches a further value needs a further member here.
  SavedValue commonFiles_{HKEY_LOCAL_MACHINE, kCurrentVersion, L"CommonFilesDir"};
  SavedValue commonPrograms_{HKEY_LOCAL_MACHINE, kShellFolders, L"Common Programs"};
  SavedValue machinePrograms_{HKEY_LOCAL_MACHINE, kShellFolders, L"Programs"};
  SavedValue userPrograms_{HKEY_CURRENT_USER, kShellFolders, L"Programs"};
  SavedValue commonDesktop_{HKEY_LOCAL_MACHINE, kShellFolders, L"Common Desktop"};
  SavedValue userDesktop_{HKEY_CURRENT_USER, kShellFolders, L"Desktop"};
  ScriptedMessageBoxes boxes_;  // the lookups never show a message

  void TearDown() override { EXPECT_TRUE(boxes_.shown().empty()); }
};

TEST_F(FolderLookupTest, CommonFilesFolderEndsWithABackslash) {
  StoreString(HKEY_LOCAL_MACHINE, kCurrentVersion, L"CommonFilesDir", L"C:\\Archivos comunes");
  EXPECT_EQ(CommonFilesFolder(), "C:\\Archivos comunes\\");
  DeleteValue(HKEY_LOCAL_MACHINE, kCurrentVersion, L"CommonFilesDir");
  // A missing value gives an empty text and not a lone backslash, which would name the root of the
  // current drive.
  EXPECT_EQ(CommonFilesFolder(), "");
}

struct DaoCase {
  const char* name;
  const wchar_t* path;         // the DAO key's "Path"; null: no DAO key
  const wchar_t* commonFiles;  // null: no CommonFilesDir
  std::string folder;
};

class DaoFolderTest : public FolderLookupTest, public ::testing::WithParamInterface<DaoCase> {};

TEST_P(DaoFolderTest, Folder) {
  const DaoCase& c = GetParam();
  if (c.path) StoreString(HKEY_LOCAL_MACHINE, kDao, L"Path", c.path);
  // The machine may have a value of its own, so a case without one has to delete it instead of
  // merely not writing it.
  if (c.commonFiles)
    StoreString(HKEY_LOCAL_MACHINE, kCurrentVersion, L"CommonFilesDir", c.commonFiles);
  else
    DeleteValue(HKEY_LOCAL_MACHINE, kCurrentVersion, L"CommonFilesDir");
  EXPECT_EQ(DaoFolder(), c.folder);
}

// The value "Path" names a file, and its folder part is the answer. An empty "Path" counts as no
// value and leads to the common files folder, to which "Microsoft Shared\DAO\" is added;
// "C:\Otros" and "C:\Otros\" give the same result. With neither source the answer is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, DaoFolderTest,
    ::testing::Values(
        DaoCase{"FolderOfThePathValue", L"C:\\Comunes\\DAO\\dao350.dll", L"C:\\Otros", "C:\\Comunes\\DAO\\"},
        DaoCase{"PathWithoutBackslashGivesOneBackslash", L"dao350.dll", L"C:\\Otros", "\\"},
        DaoCase{"EmptyPathFallsBackToCommonFiles", L"", L"C:\\Otros", "C:\\Otros\\Microsoft Shared\\DAO\\"},
        DaoCase{"NoKeyFallsBackToCommonFiles", nullptr, L"C:\\Otros\\", "C:\\Otros\\Microsoft Shared\\DAO\\"},
        DaoCase{"NothingKnown", nullptr, nullptr, ""}),
    [](const ::testing::TestParamInfo<DaoCase>& info) { return std::string(info.param.name); });

TEST_F(FolderLookupTest, ProgramsFolderOfTheUserOrOfAllUsers) {
  StoreString(HKEY_CURRENT_USER, kShellFolders, L"Programs", L"C:\\Usuario\\Programas");
  StoreString(HKEY_LOCAL_MACHINE, kShellFolders, L"Common Programs", L"C:\\Todos\\Programas");
  StoreString(HKEY_LOCAL_MACHINE, kShellFolders, L"Programs", L"C:\\Equipo\\Programas\\");
  // The argument chooses between the user's own folder (true) and that of all users (false).
  EXPECT_EQ(ProgramsFolder(true), "C:\\Usuario\\Programas\\");
  // The machine key holds both values here, and "Common Programs" goes before "Programs". Once the
  // first is deleted, the second answers.
  EXPECT_EQ(ProgramsFolder(false), "C:\\Todos\\Programas\\");
  DeleteValue(HKEY_LOCAL_MACHINE, kShellFolders, L"Common Programs");
  EXPECT_EQ(ProgramsFolder(false), "C:\\Equipo\\Programas\\");
}

TEST_F(FolderLookupTest, ProgramsFolderFromTheShellWhenTheRegistryHasNone) {
  DeleteValue(HKEY_LOCAL_MACHINE, kShellFolders, L"Common Programs");
  DeleteValue(HKEY_LOCAL_MACHINE, kShellFolders, L"Programs");
  DeleteValue(HKEY_CURRENT_USER, kShellFolders, L"Programs");
  const std::string shellPrograms = ShellFolder(CSIDL_PROGRAMS);
  // Makes sure the shell really gave a folder; otherwise two empty answers could agree and prove
  // nothing.
  ASSERT_GT(shellPrograms.size(), 1u);
  EXPECT_EQ(ProgramsFolder(false), shellPrograms);
  // Deleted again so that the user's lookup starts without the value, whatever the shell calls in
  // between may have left there.
  DeleteValue(HKEY_CURRENT_USER, kShellFolders, L"Programs");
  EXPECT_EQ(ProgramsFolder(true), shellPrograms);
}

TEST_F(FolderLookupTest, DesktopFolderOfAllUsers) {
  StoreString(HKEY_LOCAL_MACHINE, kShellFolders, L"Common Desktop", L"C:\\Todos\\Escritorio");
  StoreString(HKEY_CURRENT_USER, kShellFolders, L"Desktop", L"C:\\Usuario\\Escritorio");
  EXPECT_EQ(DesktopFolder(), "C:\\Todos\\Escritorio\\");
  // Without the all-users value the shell answers; the user's value is not tried.
  DeleteValue(HKEY_LOCAL_MACHINE, kShellFolders, L"Common Desktop");
  EXPECT_EQ(DesktopFolder(), ShellFolder(CSIDL_DESKTOPDIRECTORY));
}

// A user without write rights on the machine's key gets his own folders.
TEST_F(FolderLookupTest, UserWithoutRightsOnTheMachineKeyGetsHisOwnFolders) {
  StoreString(HKEY_CURRENT_USER, kShellFolders, L"Programs", L"C:\\Usuario\\Programas");
  StoreString(HKEY_CURRENT_USER, kShellFolders, L"Desktop", L"C:\\Usuario\\Escritorio");
  StoreString(HKEY_LOCAL_MACHINE, kShellFolders, L"Common Programs", L"C:\\Todos\\Programas");
  StoreString(HKEY_LOCAL_MACHINE, kShellFolders, L"Common Desktop", L"C:\\Todos\\Escritorio");
  // Set up after the machine's values are stored, since they could not be written afterwards.
  ReadOnlyKey restricted(HKEY_LOCAL_MACHINE, kShellFolders);
  // All users are asked for and "Common Programs" can still be read, yet the user's folder is
  // returned: the choice depends on the right to write the key, not on finding the value.
  EXPECT_EQ(ProgramsFolder(false), "C:\\Usuario\\Programas\\");
  EXPECT_EQ(DesktopFolder(), "C:\\Usuario\\Escritorio\\");
}

}  // namespace
