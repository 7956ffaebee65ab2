#include <windows.h>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/program_folder.h"
#include "common/settings_file.h"
#include "tests/support/test_files.h"

namespace {

// A settings file named without a folder, as the programs use them: it lives in the Windows folder.
class SettingsFile : public ::testing::Test {
 protected:
  const std::string name_ = "PruebaAjustes.ina";
  void TearDown() override { DeleteFileW(Widen(WindowsFolder() + name_).c_str()); }
  void Store(const std::string& key, const std::string& value) {
    WritePrivateProfileStringA("Sec", key.c_str(), ToAnsi(value).c_str(), name_.c_str());
  }
};

TEST_F(SettingsFile, ReadsValuesOfEveryLengthUpToOneThousand) {
  struct Case {
    size_t stored;
    size_t read;
  } cases[] = {{0, 0}, {1, 1}, {252, 252}, {253, 253}, {254, 254}, {600, 600}, {1000, 1000}, {1200, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string value;
    for (size_t i = 0; i < c.stored; ++i) value += static_cast<char>('a' + i % 26);
    Store("K", value);
    EXPECT_EQ(ReadIniValue(name_, "Sec", "K"), value.substr(0, c.read));
  }
}

TEST_F(SettingsFile, MissingFileSectionOrKeyReadsEmpty) {
  Store("K", "v");
  EXPECT_EQ(ReadIniValue(name_, "Sec", "K"), "v");
  EXPECT_EQ(ReadIniValue(name_, "Sec", "Otra"), "");
  EXPECT_EQ(ReadIniValue(name_, "Otra", "K"), "");
  EXPECT_EQ(ReadIniValue("NoExiste.ina", "Sec", "K"), "");
}

TEST_F(SettingsFile, SpanishTextGoesThroughTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 1252u);
  ASSERT_TRUE(WriteIniValue(name_, "Instalación", "Año", "Configuración Sí", true));
  EXPECT_EQ(ReadIniValue(name_, "Instalación", "Año"), "Configuración Sí");
  // Stored as single bytes of code page 1252, as other programs reading the file expect.
  EXPECT_NE(ReadWholeFile(WindowsFolder() + name_).find("Configuraci\xF3n S\xED"), std::string::npos);
}

TEST_F(SettingsFile, VerifiedWriteComparesTheReadBackIgnoringCase) {
  struct Case {
    const char* written;
    const char* stored;  // what an earlier value looked like; irrelevant to the outcome
    bool verified;
  } cases[] = {
      {"SERVIDOR", "", true},
      {"C:\\Archivos de Programa\\Tsl\\", "x", true},
      {" con blancos ", "", false},  // the read-back loses the blanks
      {"", "algo", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Store("K", c.stored);
    EXPECT_EQ(WriteIniValue(name_, "Sec", "K", c.written, true), c.verified);
    EXPECT_TRUE(WriteIniValue(name_, "Sec", "K", c.written, false));
  }
}

// Folders of Tessa110.ina as every program reads them: with their final backslash, added once
// where the value has none.
TEST(FolderSettings, AFolderValueEndsWithOneBackslash) {
  struct Case {
    const char* stored;  // null: no value
    const char* read;
  } cases[] = {
      {"C:\\Tessaline", "C:\\Tessaline\\"},
      {"C:\\Tessaline\\", "C:\\Tessaline\\"},
      {"D:", "D:\\"},
      {"\"M:\\Tsl\"", "M:\\Tsl\\"},  // the quotes go with the system's read
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    RemoveSettingsFile("Tessa110.ina");
    if (c.stored) {
      WritePrivateProfileStringA("Tessa110", "Ubicacion", c.stored, "Tessa110.ina");
      WritePrivateProfileStringA("Base de Datos", "Ubicacion", c.stored, "Tessa110.ina");
    }
    EXPECT_EQ(ReadProgramFolder(), c.read);
    EXPECT_EQ(ReadDatabaseFolder(), c.read);
  }
  RemoveSettingsFile("Tessa110.ina");
}

TEST_F(SettingsFile, WriteThatTheSystemRefusesIsReportedAsFailure) {
  // A settings file held open by another program cannot be written.
  Store("K", "antes");
  std::string path = WindowsFolder() + name_;
  LockedFile lock(path);
  ASSERT_TRUE(lock.held());
  EXPECT_FALSE(WriteIniValue(name_, "Sec", "K", "despues", true));
}

}  // namespace
