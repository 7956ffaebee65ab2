/*
 * Exercises opening registry keys and reading or setting their values against the real registry,
 * below one test key that the fixture removes after each test. Each test prepares values through
 * the support functions, opens a RegistryKey with OpenRegistryKey, hands it to QueryRegistryValue
 * and then looks at the registry again by the direct route. Message boxes are recorded instead of
 * shown, so tests can tell a silent failure from a reported one. The last two tests also start the
 * change record, which is shared by the process and has to be ended again.
 */
#include "common/registry.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/change_record.h"
#include "common/run_outcome.h"
#include "tests/support/change_record_file.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"

namespace {

// The same key in both encodings: wide for the direct Windows calls and the support functions,
// narrow for the functions under test.
const std::wstring kKeyW = L"Software\\TslCommonServicesTest";
const std::string kKey = "Software\\TslCommonServicesTest";

class RegistryTest : public ::testing::Test {
 protected:
  // Both roots are cleared because some tests write below HKEY_LOCAL_MACHINE. Deleting a key that
  // was never made only returns an error code, which is of no interest here.
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kKeyW.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kKeyW.c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKeyW.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKeyW.c_str());
  }
  ScriptedMessageBoxes boxes_;
};

TEST_F(RegistryTest, OpensAnExistingKeyAndLeavesAMissingOneAlone) {
  StoreString(HKEY_CURRENT_USER, kKeyW, L"Valor", L"x");
  RegistryKey key;
  // The key exists, so the not-found text passed here must not lead to a box.
  EXPECT_TRUE(OpenRegistryKey(HKEY_CURRENT_USER, key, kKey, false, "error", "Título", "no existe", true));
  EXPECT_TRUE(key);

  // The same RegistryKey is used again on purpose: after a failed open it has to be empty and must
  // not go on holding the key opened before.
  EXPECT_FALSE(OpenRegistryKey(HKEY_CURRENT_USER, key, kKey + "\\Falta", false, "error", "Título", "", false));
  EXPECT_FALSE(key);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKeyW + L"\\Falta"));
  EXPECT_TRUE(boxes_.shown().empty());
}

TEST_F(RegistryTest, MissingKeyShowsTheNotFoundText) {
  RegistryKey key;
  EXPECT_FALSE(OpenRegistryKey(HKEY_CURRENT_USER, key, kKey + "\\Falta", false, "error", "Título", "No se encontró", true));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, "No se encontró");
  EXPECT_EQ(boxes_.shown()[0].title, "Título");
  EXPECT_EQ(boxes_.shown()[0].Icon(), static_cast<UINT>(MB_ICONINFORMATION));
  EXPECT_EQ(boxes_.shown()[0].Buttons(), static_cast<UINT>(MB_OK));
}

TEST_F(RegistryTest, CreateFlagCreatesTheMissingKeyWritable) {
  RegistryKey key;
  // Both missing levels, "Nueva" and "Hoja", are made by one call. The last argument asks for read
  // access only, yet a key just created can be written, as the value set below shows.
  ASSERT_TRUE(OpenRegistryKey(HKEY_CURRENT_USER, key, kKey + "\\Nueva\\Hoja", true, "", "", "", true));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, kKeyW + L"\\Nueva\\Hoja"));
  EXPECT_EQ(QueryRegistryValue(key, "Tipo", "", "", true, "RED"), "RED");
  EXPECT_EQ(StoredString(HKEY_CURRENT_USER, kKeyW + L"\\Nueva\\Hoja", L"Tipo"), L"RED");
}

TEST_F(RegistryTest, NullRootStandsForLocalMachine) {
  RegistryKey key;
  ASSERT_TRUE(OpenRegistryKey(nullptr, key, kKey, true, "", "", "", false));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kKeyW));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kKeyW));
}

TEST_F(RegistryTest, ReadOnlyHandleReadsButCannotSet) {
  StoreString(HKEY_CURRENT_USER, kKeyW, L"Tipo", L"SERVIDOR");
  RegistryKey key;
  ASSERT_TRUE(OpenRegistryKey(HKEY_CURRENT_USER, key, kKey, false, "", "", "", true));
  EXPECT_EQ(QueryRegistryValue(key, "Tipo", "", "", false, ""), "SERVIDOR");
  // The refused write gives an empty result, not the value still stored, so a caller cannot take
  // "SERVIDOR" for the outcome of its own request.
  EXPECT_EQ(QueryRegistryValue(key, "Tipo", "", "", true, "RED"), "");
  EXPECT_EQ(StoredString(HKEY_CURRENT_USER, kKeyW, L"Tipo"), L"SERVIDOR");
}

// A key whose access list allows only reading, as HKEY_LOCAL_MACHINE is for a user without rights.
TEST_F(RegistryTest, KeyWithoutWriteRightsOpensOnlyForReading) {
  // The value has to be stored before the key is restricted. `restricted` is a local object, so it
  // is destroyed before TearDown deletes the key.
  StoreString(HKEY_LOCAL_MACHINE, kKeyW, L"Tipo", L"SERVIDOR");
  ReadOnlyKey restricted(HKEY_LOCAL_MACHINE, kKeyW);
  RegistryKey key;
  EXPECT_FALSE(OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kKey, false, "", "Título", "Sin acceso", false));
  EXPECT_FALSE(OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kKey, true, "", "Título", "Sin acceso", false));
  // One box for each refused open. The third open, which asks only for reading, has not been made
  // yet and must add none.
  EXPECT_EQ(boxes_.Texts(), (std::vector<std::string>{"Sin acceso", "Sin acceso"}));
  ASSERT_TRUE(OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kKey, false, "", "Título", "Sin acceso", true));
  EXPECT_EQ(QueryRegistryValue(key, "Tipo", "", "", false, ""), "SERVIDOR");
}

struct QueryCase {
  const char* name;
  // No value here means that the registry value is absent, which is not the same as one that is
  // present and empty; `after` makes the same distinction.
  std::optional<std::wstring> stored;  // before
  bool set;
  std::string newValue;
  std::string result;
  std::optional<std::wstring> after;
};

class QueryRegistryValueTest : public RegistryTest, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(QueryRegistryValueTest, ReadsAndSets) {
  const QueryCase& c = GetParam();
  // This other value makes the key exist even in the cases where "Valor" is missing. The open
  // below does not create keys and would fail otherwise.
  StoreString(HKEY_CURRENT_USER, kKeyW, L"Otro", L"x");
  if (c.stored) StoreString(HKEY_CURRENT_USER, kKeyW, L"Valor", *c.stored);
  RegistryKey key;
  ASSERT_TRUE(OpenRegistryKey(HKEY_CURRENT_USER, key, kKey, false, "error", "Título", "", false));
  // With `set` false the new value plays no part and the stored text is returned. With `set` true
  // the result is what the value holds afterwards.
  EXPECT_EQ(QueryRegistryValue(key, "Valor", "error", "Título", c.set, c.newValue), c.result);
  key.Close();
  EXPECT_EQ(StoredString(HKEY_CURRENT_USER, kKeyW, L"Valor"), c.after);
  EXPECT_TRUE(boxes_.shown().empty());
}

const std::wstring kLong(300, L'x');
// The length is given because a plain literal would end at the zero: three characters, the zero
// and three more make 7.
const std::wstring kEmbeddedZero(L"abc\0def", 7);

// A value is written only if it differs by more than letter case: "Servidor-sl" asked to become
// "SERVIDOR-SL" keeps its spelling, and that spelling is returned. Trailing blanks and whatever
// follows a zero are left out of the result but stay in the registry, so a mere read never changes
// the stored text.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryRegistryValueTest,
    ::testing::Values(
        QueryCase{"Missing", std::nullopt, false, "", "", std::nullopt},
        QueryCase{"MissingIsSet", std::nullopt, true, "Nuevo", "Nuevo", L"Nuevo"},
        QueryCase{"MissingIsSetEvenToEmpty", std::nullopt, true, "", "", L""},
        QueryCase{"CaseOnlyDifferenceNotWritten", L"Servidor-sl", true, "SERVIDOR-SL", "Servidor-sl", L"Servidor-sl"},
        QueryCase{"DifferentValueReplaced", L"RED", true, "SERVIDOR", "SERVIDOR", L"SERVIDOR"},
        QueryCase{"TrailingBlanksDropped", L"C:\\Tsl\\   ", false, "", "C:\\Tsl\\", L"C:\\Tsl\\   "},
        QueryCase{"CutAtFirstZero", kEmbeddedZero, false, "", "abc", kEmbeddedZero},
        QueryCase{"LongerThan256ReadWhole", kLong, false, "", std::string(300, 'x'), kLong},
        QueryCase{"AnsiTextReadBack", L"C:\\Instalación\\", false, "", "C:\\Instalación\\", L"C:\\Instalación\\"},
        QueryCase{"AnsiTextWritten", L"x", true, "C:\\Día\\", "C:\\Día\\", L"C:\\Día\\"}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, WrittenValueEndsWithItsTerminatingZero) {
  RegistryKey key;
  ASSERT_TRUE(OpenRegistryKey(HKEY_CURRENT_USER, key, kKey, true, "", "", "", false));
  QueryRegistryValue(key, "Ubicacion", "", "", true, "C:\\Tsl\\");
  // "C:\Tsl\" has 7 characters, and the terminating zero makes 8. The size is counted in bytes,
  // hence the factor.
  EXPECT_EQ(StoredSize(HKEY_CURRENT_USER, kKeyW, L"Ubicacion"), static_cast<long>(8 * sizeof(wchar_t)));
}

TEST(CutAtNul, CutsAtTheFirstZeroOnly) {
  // The length 8 keeps both zeros in the string; without it the constructor would stop at the
  // first one and there would be nothing to cut.
  EXPECT_EQ(CutAtNul(std::string("abc\0def\0", 8)), "abc");
  EXPECT_EQ(CutAtNul(std::string("\0abc", 4)), "");
  EXPECT_EQ(CutAtNul("sin cero"), "sin cero");
  EXPECT_EQ(CutAtNul(""), "");
}

// The record names the key Windows really wrote: the 32-bit release's HKEY_LOCAL_MACHINE\SOFTWARE
// lands below WOW6432Node on 64-bit Windows, as a key opened in the 32-bit view here does.
TEST_F(RegistryTest, TheRecordNamesTheKeyWindowsWrote) {
  const TempFolder folder;
  const std::string record = folder.path() + "bitácora.txt";
  ASSERT_EQ(StartChangeRecord(record, "Tsl110_Verif"), "");
  struct Case {
    // Extra access bits that choose the registry view; 0 leaves the view of the running process.
    REGSAM view;
    std::string recorded;
  } cases[] = {
      {0, "HKEY_LOCAL_MACHINE\\" + kKey + "\\Tipo"},
      {KEY_WOW64_32KEY, "HKEY_LOCAL_MACHINE\\Software\\WOW6432Node\\TslCommonServicesTest\\Tipo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recorded);
    HKEY opened = nullptr;
    // Opened directly because OpenRegistryKey takes no argument for the view.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKeyW.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | c.view, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    RegistryKey key;
    // The name handed over lacks WOW6432Node in both cases, so the recorded name can only be right
    // if it is asked of Windows and not copied from here.
    key.Reset(opened, "HKEY_LOCAL_MACHINE\\" + kKey);
    // The rounds set different texts because an equal value would not be written, and an unwritten
    // value leaves no change to look at.
    EXPECT_EQ(QueryRegistryValue(key, "Tipo", "", "", true, c.view ? "RED" : "SERVIDOR"), c.view ? "RED" : "SERVIDOR");
    const std::vector<RecordLine> changes = ReadChangeRecord(record).OfKind("cambio");
    ASSERT_FALSE(changes.empty());
    // The record grows from round to round, so this round's change is the last one.
    EXPECT_EQ(changes.back().what, c.recorded);
  }
  EndChangeRecord();
  HKEY wow = nullptr;
  // TearDown deletes through the process's own view and does not reach the copy made in the 32-bit
  // view, so that copy is removed here.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &wow) == ERROR_SUCCESS) {
    RegDeleteTreeW(wow, L"TslCommonServicesTest");
    RegDeleteKeyW(wow, L"TslCommonServicesTest");
    RegCloseKey(wow);
  }
}

// A value written is read back: the record and the result tell what it holds, and a write the
// system refuses is a failed step with the key named, recorded as no change.
TEST_F(RegistryTest, AWriteTheSystemRefusesIsAFailedStepAndNoChange) {
  const TempFolder folder;
  const std::string record = folder.path() + "bitácora.txt";
  ASSERT_EQ(StartChangeRecord(record, "Tsl110_Verif"), "");
  // The outcome is shared by the process. It is started afresh so that the failed step found below
  // comes from this test, and once more at the end so that the failure is not carried into the
  // next one.
  StartOutcome();
  StoreString(HKEY_CURRENT_USER, kKeyW, L"Tipo", L"RED");
  RegistryKey key;
  ASSERT_TRUE(OpenRegistryKey(HKEY_CURRENT_USER, key, kKey, false, "", "", "", true));  // read access only
  // "SERVIDOR" differs from the stored "RED", so a write is really attempted and refused; an equal
  // text would have passed without one.
  EXPECT_EQ(QueryRegistryValue(key, "Tipo", "", "", true, "SERVIDOR"), "");
  EXPECT_EQ(StoredString(HKEY_CURRENT_USER, kKeyW, L"Tipo"), L"RED");
  EXPECT_EQ(CurrentOutcome(), RunOutcome::StepFailed);
  const ChangeRecordFile lines = ReadChangeRecord(record);
  EXPECT_TRUE(lines.OfKind("cambio").empty());
  ASSERT_EQ(lines.OfKind("fallo").size(), 1u);
  // Only the full name of the value is looked for, which leaves the rest of the line's wording
  // free.
  EXPECT_NE(lines.OfKind("fallo")[0].what.find("HKEY_CURRENT_USER\\" + kKey + "\\Tipo"), std::string::npos);
  // The record lies in `folder`, so it is ended before that folder goes out of scope.
  EndChangeRecord();
  StartOutcome();
}

}  // namespace
