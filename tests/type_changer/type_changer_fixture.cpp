#include "tests/type_changer/type_changer_fixture.h"

#include "base/text.h"
#include "common/directory_search.h"
#include "common/settings_file.h"
#include "install/modInstalar.h"
#include "tests/support/installation_fixture.h"

namespace {

// Drives the tests' prefixes map (tests/type_changer/CMakeLists.txt) whose roots may get files.
constexpr const char* kTestDriveRoots[] = {"M:\\", "N:\\", "D:\\"};

// Removes what a drive's root holds; the root itself stays.
void EmptyDriveRoot(const std::string& root) {
  for (const std::string& name : DirectoryEntries(root + "*", kAttrFolder | kAttrHidden | kAttrSystem)) {
    const std::string path = root + name;
    RemoveTree(path);  // a folder with what it holds
    // DeleteFileW refuses a read-only file, so its attributes are reset first.
    SetFileAttributesW(Widen(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Widen(path).c_str());  // a file
  }
}

}  // namespace

void RecordInSettingsFile(const std::string& type, const std::string& location) {
  WriteIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad", type, false);
  WriteIniValue("Tessa110.ina", "Tessa110", "Ubicacion", location, false);
}

void CleanPrefix() {
  RemoveInstallationTraces();
  // Rows count from 1 and the array from 0: rows 1 to 5 end in ".ini", later ones in ".ina".
  for (int row = 1; row <= kMakerProgramCount; ++row)
    RemoveSettingsFile(std::string(kMakerPrograms[row - 1]) + (row <= 5 ? ".ini" : ".ina"));
  for (const char* root : kTestDriveRoots) EmptyDriveRoot(root);
}

void CreateFileAt(const std::string& path, const std::string& contents) {
  // Searching from index 3 skips the drive's own "M:\". A folder that exists already just makes
  // the call fail, which does no harm.
  for (size_t end = path.find('\\', 3); end != std::string::npos; end = path.find('\\', end + 1))
    CreateDirectoryW(Widen(path.substr(0, end)).c_str(), nullptr);
  // The default text holds the path, so same-named files in two folders differ in their bytes.
  WriteWholeFile(path, contents.empty() ? "contents of " + path : contents);
}

void CreateLocalInstallation(const std::string& folder) {
  for (const char* file :
       {"Tslems.md_", "TsleEM.md_", "Manual de Tessaline v110.pdf", "Lib\\Tsl110_TI.exe", "Lib\\Tsl110_Verif.exe"})
    CreateFileAt(folder + file);
  for (const char* file : {"Tessa110.exe", "Lib\\Tsl110_RedXP.exe"}) {
    // Called first for the folder it creates; the copy below then replaces the text file.
    CreateFileAt(folder + file);
    CopyFileW(Widen(::ProgramsFolder() + "stub_main.exe").c_str(), Widen(folder + file).c_str(), FALSE);
  }
}

void CreateServerShare(const std::string& root, bool verifierFile, bool programFolder, bool mainProgram) {
  if (verifierFile) CreateFileAt(root + "Tessa110r.ina");
  if (programFolder) MakeFolder(root + "Tsl");
  if (mainProgram) CreateFileAt(root + "Tsl\\Tessa110.exe");
}
