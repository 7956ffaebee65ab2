/*
 * Checks the two ways of choosing a program folder: ProposeProgramFolder, which works from the
 * settings of the maker's other programs, and FindServerLocation, which looks through the drives
 * for an existing installation. Each group has a fixture that lays out files and takes them away
 * again, and a table of cases that runs through one test body. The first group keeps its program
 * folders in a temporary folder but its settings files in their usual place, so those are cleared
 * before and after each test. The second needs a fixed set of drive letters and checks them before
 * it creates a file.
 */
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/settings_file.h"
#include "install/modInstalar.h"
#include "tests/support/test_files.h"

namespace {

// The settings file and the program file of a row of the maker's programs (rows from 1).
std::string SettingsFileOfRow(int row) {
  // Rows count from 1 and the array from 0, hence the subtraction. Row 5 is the last with ".ini";
  // row 6 is the first with ".ina".
  return std::string(kMakerPrograms[row - 1]) + (row <= 5 ? ".ini" : ".ina");
}
// Row 1 is the exception: its program file has "100" between the name and the extension.
std::string ProgramFileOfRow(int row) { return std::string(kMakerPrograms[row - 1]) + (row == 1 ? "100.exe" : ".exe"); }

struct MakerInstallation {
  int row;
  const char* parent;  // folder holding the program's folder
  const char* type;
  bool programPresent;
};

class ProposalTest : public ::testing::Test {
 protected:
  // Cleared beforehand too, since a settings file left by an earlier run would count as an
  // installed program and change the proposal.
  ProposalTest() { RemoveAllSettings(); }
  ~ProposalTest() override { RemoveAllSettings(); }

  static void RemoveAllSettings() {
    for (int row = 1; row <= kMakerProgramCount; ++row) RemoveSettingsFile(SettingsFileOfRow(row));
  }

  // The settings are written even when programPresent is false, which gives a row that names a
  // folder without its program file. Row 6 under "Recientes" goes into Recientes\<its name>\, so a
  // proposal made from it is Recientes\Tsl\.
  void Install(const MakerInstallation& program) const {
    const std::string code = kMakerPrograms[program.row - 1];
    const std::string folder = temp_.path() + program.parent + "\\" + code + "\\";
    MakeFolder(temp_.path() + program.parent);
    MakeFolder(folder);
    if (program.programPresent) WriteWholeFile(folder + ProgramFileOfRow(program.row), "MZ");
    WriteIniValue(SettingsFileOfRow(program.row), code, "Ubicacion", folder, false);
    WriteIniValue(SettingsFileOfRow(program.row), code, "TipoSeguridad", program.type, false);
  }

  TempFolder temp_;
};

TEST_F(ProposalTest, WithoutOtherProgramsTheStandardFolder) {
  const ProposedFolder proposal = ProposeProgramFolder();
  EXPECT_EQ(proposal.folder, "C:\\Archivos de programa\\Velmora\\Tsl\\");
  // Tells the fallback from a folder derived from another program, for which found is true.
  EXPECT_FALSE(proposal.found);
}

struct ProposalCase {
  const char* name;
  std::vector<MakerInstallation> installed;
  const char* chosenParent;
};

class ProposalCaseTest : public ProposalTest, public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(ProposalCaseTest, TslBesideTheMostRecentLocalProgram) {
  for (const MakerInstallation& program : GetParam().installed) Install(program);
  const ProposedFolder proposal = ProposeProgramFolder();
  EXPECT_EQ(proposal.folder, temp_.path() + GetParam().chosenParent + "\\Tsl\\");
  EXPECT_TRUE(proposal.found);
}

// The highest row number counts as the most recent: 6 beats 1 and 17 beats 5. A row without its
// program file or with type "red", in either letter case, is passed over, so 17 gives way to 1 and
// 12 to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProposalCaseTest,
    ::testing::Values(
        ProposalCase{"HigherRowWins", {{1, "Antiguos", "MONOUSUARIO", true}, {6, "Recientes", "SERVIDOR", true}}, "Recientes"},
        ProposalCase{"LastRowWinsOverAnIniRow", {{5, "Antiguos", "", true}, {17, "Recientes", "", true}}, "Recientes"},
        ProposalCase{"ProgramFileMissing", {{1, "Antiguos", "SERVIDOR", true}, {17, "Recientes", "SERVIDOR", false}}, "Antiguos"},
        ProposalCase{"NetworkTerminal", {{2, "Antiguos", "", true}, {12, "Recientes", "red", true}}, "Antiguos"}),
    [](const ::testing::TestParamInfo<ProposalCase>& info) { return std::string(info.param.name); });

// In this test's prefix A: is a floppy drive, D: a CD-ROM drive, M: and N: network drives.
class ServerLocationTest : public ::testing::Test {
 protected:
  // In SetUp and not in a constructor because the ASSERT macros return from the function, which a
  // constructor does not allow. A wrong drive type thus stops the test before its body.
  void SetUp() override {
    ASSERT_EQ(GetDriveTypeW(L"A:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
    ASSERT_EQ(GetDriveTypeW(L"C:\\"), static_cast<UINT>(DRIVE_FIXED));
    ASSERT_EQ(GetDriveTypeW(L"D:\\"), static_cast<UINT>(DRIVE_CDROM));
    ASSERT_EQ(GetDriveTypeW(L"M:\\"), static_cast<UINT>(DRIVE_REMOTE));
    ASSERT_EQ(GetDriveTypeW(L"N:\\"), static_cast<UINT>(DRIVE_REMOTE));
    // Roots that carry the verifier file but must never qualify.
    for (const char* root : {"A:\\", "C:\\", "D:\\"}) Create(std::string(root) + "Tessa110r.ina");
  }
  ~ServerLocationTest() override {
    // Files go before folders, as RemoveDirectoryW removes only an empty folder.
    for (const std::string& file : created_) DeleteFileW(Widen(file).c_str());
    for (const char* folder : {"M:\\Tsl", "N:\\Tsl"}) RemoveDirectoryW(Widen(folder).c_str());
  }

  void Create(const std::string& file) {
    // The search starts behind the root's own backslash at index 2. "N:\Tsl\Tessa110.exe" gives 6
    // and the folder "N:\Tsl"; "N:\Tessa110r.ina" gives npos and needs no folder. Just one folder
    // level is created.
    const size_t folderEnd = file.find('\\', 3);
    if (folderEnd != std::string::npos) MakeFolder(file.substr(0, folderEnd));
    WriteWholeFile(file, "x");
    created_.push_back(file);
  }

 private:
  std::vector<std::string> created_;
};

struct ServerCase {
  const char* name;
  std::vector<std::string> files;
  const char* location;
};

class ServerCaseTest : public ServerLocationTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ServerCaseTest, FirstNetworkDriveShowingTheInstallation) {
  for (const std::string& file : GetParam().files) Create(file);
  EXPECT_EQ(FindServerLocation(), GetParam().location);
}

// The location is the Tsl folder of the drive even when only the verifier file in its root was
// found. FirstListedOfTwo creates the file on N: first, so the answer M: follows the order of the
// drives and not that of creation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerCaseTest,
    ::testing::Values(ServerCase{"OnlyFloppyLocalAndCdRomRoots", {}, ""},
                      ServerCase{"VerifierFileWithoutProgram", {"N:\\Tessa110r.ina"}, "N:\\Tsl\\"},
                      ServerCase{"ProgramWithoutVerifierFile", {"N:\\Tsl\\Tessa110.exe"}, "N:\\Tsl\\"},
                      ServerCase{"FirstListedOfTwo", {"N:\\Tessa110r.ina", "M:\\Tessa110r.ina"}, "M:\\Tsl\\"}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

}  // namespace
