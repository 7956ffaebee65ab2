/*
 * Checks what RegisterProgram writes when it records a program's type and location, and what it
 * leaves alone when it refuses or fails. The results are spread over two settings files,
 * Tessa110.ina and Velmora.INI, and three registry keys, so each test seeds some of these stores,
 * makes the call and reads them back. The order of writing matters to the tests: a foreign type
 * must be refused before the first write, while a settings file that cannot be written leaves the
 * earlier one changed. The stores are shared by the whole machine, so the fixture empties them
 * before and after each test.
 */
#include <windows.h>

#include <cstdio>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/settings_file.h"
#include "install/modInstalar.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"

namespace {

const std::wstring kMakerKey = L"SOFTWARE\\Velmora";
// Lies under kMakerKey, so clearing that tree removes this key as well.
const std::wstring kProgramKey = L"SOFTWARE\\Velmora\\Tessaline_110";
const std::wstring kAppPathsKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tessa110.exe";
const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DInst_Velmora";
const std::string kLocation = "C:\\Velmora\\Tsl\\";

// Gives nullopt when the value does not exist, which the tests compare with to show that nothing
// was written.
std::optional<std::wstring> Stored(const std::wstring& key, const std::wstring& name) {
  return StoredString(HKEY_LOCAL_MACHINE, key, name);
}

std::string ProgramListKey(int number) {
  char key[16];
  // Two digits at least: 3 gives "Prog03" and 21 gives "Prog21".
  std::snprintf(key, sizeof key, "Prog%02d", number);
  return key;
}

// A prefix with nothing of the program in the settings files and the registry.
class RegistrationTest : public ::testing::Test {
 protected:
  RegistrationTest() { Clean(); }
  ~RegistrationTest() override { Clean(); }

  static void Clean() {
    for (const std::wstring& key : {kMakerKey, kAppPathsKey, kUninstallKey}) {
      // RegDeleteKeyW cannot remove a key that has subkeys, as the maker's key does after a
      // registration, so the tree goes first. The results are ignored because before a first
      // registration there is nothing to delete.
      RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str());
    }
    RemoveSettingsFile("Tessa110.ina");
    RemoveSettingsFile("Velmora.INI");
    DeleteFileW(Widen(WindowsFolder() + "DInstVLM.exe").c_str());
  }

  ScriptedMessageBoxes boxes_;
};

TEST_F(RegistrationTest, FirstRegistrationCreatesTheThreeKeysAndBothSettings) {
  WriteWholeFile(WindowsFolder() + "DInstVLM.exe", "MZ");
  ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kProgramKey));

  EXPECT_EQ(RegisterProgram("SERVIDOR", kLocation), 0);

  EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad"), "SERVIDOR");
  EXPECT_EQ(ReadIniValue("Velmora.INI", "Tessa110", "TipoSeguridad"), "SERVIDOR");
  EXPECT_EQ(Stored(kProgramKey, L"Ubicacion"), L"C:\\Velmora\\Tsl\\");
  EXPECT_EQ(Stored(kProgramKey, L"TipoSeguridad"), L"SERVIDOR");
  // The empty name reads the key's default value. Under App Paths that is the full path of the
  // program, and Path is the folder.
  EXPECT_EQ(Stored(kAppPathsKey, L""), L"C:\\Velmora\\Tsl\\Tessa110.exe");
  EXPECT_EQ(Stored(kAppPathsKey, L"Path"), L"C:\\Velmora\\Tsl\\");
  EXPECT_EQ(ReadIniValue("Velmora.INI", "Programas", "Prog01"), "Tessa110");
  EXPECT_EQ(Stored(kUninstallKey, L"DisplayName"), L"Orvantis - Programas Varios");
  // A full path as a plain string: the uninstaller lives in the Windows folder.
  EXPECT_EQ(Stored(kUninstallKey, L"UninstallString"), Widen(WindowsFolder()) + L"DInstVLM.exe");
  EXPECT_TRUE(boxes_.shown().empty());
}

// One run of RegisterProgram against a type already in the registry. A null storedType and an
// empty one are different cases: the first leaves the value out, the second stores an empty
// string.
struct TypeCase {
  const char* name;
  const wchar_t* storedType;  // in the registry; null: no value
  const char* newType;
  int result;
  const char* recorded = nullptr;  // in all three stores when it differs from newType
};

class StoredTypeTest : public RegistrationTest, public ::testing::WithParamInterface<TypeCase> {};

// A type the system does not know, in the registry or from the caller, is refused before any
// settings file is touched, without a message.
TEST_P(StoredTypeTest, KnownTypesAreRecordedForeignOnesRefused) {
  const TypeCase& c = GetParam();
  if (c.storedType) StoreString(HKEY_LOCAL_MACHINE, kProgramKey, L"TipoSeguridad", c.storedType);
  // No case registers MONOUSUARIO, so finding it afterwards means the file was not rewritten.
  WriteIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad", "MONOUSUARIO", false);
  WriteIniValue("Velmora.INI", "Tessa110", "TipoSeguridad", "MONOUSUARIO", false);
  // Whole files are kept, so a refusal that added or changed any other entry would show too.
  const std::string installSettings = ReadWholeFile(WindowsFolder() + "Tessa110.ina");
  const std::string makerSettings = ReadWholeFile(WindowsFolder() + "Velmora.INI");

  EXPECT_EQ(RegisterProgram(c.newType, kLocation), c.result);

  if (c.result == 0) {
    const std::string recorded = c.recorded ? c.recorded : c.newType;
    EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad"), recorded);
    EXPECT_EQ(ReadIniValue("Velmora.INI", "Tessa110", "TipoSeguridad"), recorded);
    EXPECT_EQ(Stored(kProgramKey, L"TipoSeguridad"), Widen(recorded));
  } else {
    EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Tessa110.ina"), installSettings);
    EXPECT_EQ(ReadWholeFile(WindowsFolder() + "Velmora.INI"), makerSettings);
    // A refused call must leave the stored type as it was, and must not create one where there was
    // none.
    EXPECT_EQ(Stored(kProgramKey, L"TipoSeguridad"),
              c.storedType ? std::optional<std::wstring>(c.storedType) : std::nullopt);
    // Neither the location nor the App Paths key may exist, which shows that the refusal came
    // before these registry writes as well.
    EXPECT_EQ(Stored(kProgramKey, L"Ubicacion"), std::nullopt);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAppPathsKey));
  }
  EXPECT_TRUE(boxes_.shown().empty());
}

// An empty stored type is accepted like a missing one, and "servidor-sl" is known despite its
// letter case and gives way to SERVIDOR. TERMINAL-IND is refused from either side, even when the
// other type is a known one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredTypeTest,
    ::testing::Values(TypeCase{"EmptyStoredType", L"", "RED", 0},
                      TypeCase{"StoredTypeInOtherLetterCase", L"servidor-sl", "SERVIDOR", 0},
                      // Recorded in the type table's spelling, the registry's too.
                      TypeCase{"TypeInLowerCase", L"servidor", "servidor", 0, "SERVIDOR"},
                      TypeCase{"TypeInMixedCase", nullptr, "Servidor-Sl", 0, "SERVIDOR-SL"},
                      TypeCase{"ForeignStoredType", L"TERMINAL-IND", "SERVIDOR", -1},
                      TypeCase{"ForeignNewType", nullptr, "TERMINAL-IND", -1}),
    [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST_F(RegistrationTest, AnEqualLocationIsNotRewrittenADifferentOneIs) {
  StoreString(HKEY_LOCAL_MACHINE, kProgramKey, L"Ubicacion", L"c:\\velmora\\tsl\\");
  EXPECT_EQ(RegisterProgram("SERVIDOR", kLocation), 0);
  EXPECT_EQ(Stored(kProgramKey, L"Ubicacion"), L"c:\\velmora\\tsl\\") << "equal but for letter case: left as it was";

  // The same call with another folder, so the first result was due to the comparison and not to a
  // rule that a stored location is kept.
  EXPECT_EQ(RegisterProgram("SERVIDOR", "D:\\Otro\\Tsl\\"), 0);
  EXPECT_EQ(Stored(kProgramKey, L"Ubicacion"), L"D:\\Otro\\Tsl\\");
}

// A receivingKey of 0 matches none of the numbers checked, so every key is then expected to keep
// its former content.
struct ListCase {
  const char* name;
  std::map<int, std::string> before;  // Velmora.INI [Programas] Prog<nn>
  int receivingKey;                   // 0: nothing is added
};

class ProgramListTest : public RegistrationTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ProgramListTest, TheEntryGoesIntoTheFirstEmptyKeyUnlessListed) {
  const ListCase& c = GetParam();
  for (const auto& [number, entry] : c.before) WriteIniValue("Velmora.INI", "Programas", ProgramListKey(number), entry, false);

  EXPECT_EQ(RegisterProgram("RED", kLocation), 0);

  // Goes to 21, one past the 20 entries of the full list, so that an entry added behind the list
  // would be noticed.
  for (int number = 1; number <= 21; ++number) {
    const auto kept = c.before.find(number);
    // The receiving key must hold the new entry, a key filled beforehand its old text, and any
    // other key nothing. A key that is missing and one that is empty both read as "".
    const std::string expected =
        number == c.receivingKey ? "Tessa110" : (kept == c.before.end() ? "" : kept->second);
    EXPECT_EQ(ReadIniValue("Velmora.INI", "Programas", ProgramListKey(number)), expected) << ProgramListKey(number);
  }
}

std::map<int, std::string> FullList() {
  std::map<int, std::string> list;
  for (int number = 1; number <= 20; ++number) list[number] = "Otro" + std::to_string(number);
  return list;
}

// With Prog01 and Prog03 filled and Prog03 already holding Tessa110, the gap at Prog02 must stay
// empty, so the whole list has to be searched before a key is filled. "tessa110" in Prog01 counts
// as listed and keeps its spelling. A full list takes no entry, and registration still returns 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramListTest,
    ::testing::Values(ListCase{"Prog01HoldsTheEntry", {{1, "tessa110"}}, 0},
                      ListCase{"Prog02Empty", {{1, "Nomi210"}, {2, ""}}, 2},
                      ListCase{"ListedAfterAnEmptyKey", {{1, "Nomi210"}, {3, "Tessa110"}}, 0},
                      ListCase{"FullList", FullList(), 0}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// Velmora.INI held open by another program cannot be written: registration stops at it, after
// Tessa110.ina, and the registry keeps its type.
TEST_F(RegistrationTest, UnwritableMakerSettingsStopRegistrationBeforeTheRegistry) {
  // RED in both stores and SERVIDOR in the call, so each check below can tell an old value from a
  // new one.
  StoreString(HKEY_LOCAL_MACHINE, kProgramKey, L"TipoSeguridad", L"RED");
  WriteIniValue("Velmora.INI", "Tessa110", "TipoSeguridad", "RED", false);
  {
    // Released at the closing brace, because the checks that follow read Velmora.INI again.
    LockedFile lock(WindowsFolder() + "Velmora.INI");
    ASSERT_TRUE(lock.held());
    // The same -1 as for a foreign type, but here it does not mean that nothing was written, as
    // the last check of Tessa110.ina shows.
    EXPECT_EQ(RegisterProgram("SERVIDOR", kLocation), -1);
  }
  EXPECT_EQ(Stored(kProgramKey, L"TipoSeguridad"), L"RED");
  EXPECT_EQ(Stored(kProgramKey, L"Ubicacion"), std::nullopt);
  EXPECT_EQ(ReadIniValue("Velmora.INI", "Tessa110", "TipoSeguridad"), "RED");
  EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad"), "SERVIDOR") << "written before, not undone";
  EXPECT_TRUE(boxes_.shown().empty());
}

}  // namespace
