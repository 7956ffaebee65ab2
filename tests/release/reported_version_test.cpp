// GetVersionEx answers by the program's manifest: Windows 8.1 and later report 6.2 unless the
// manifest names them in supportedOS entries. The verifier, run for real on a Windows that
// Wine reports as Windows 10, must still see 6.2, a newer Windows ("WVista 6.2"), and so take
// the newer Windows' default program folder. A copy of it whose manifest declares Windows 10
// shows what such an entry would do: it sees 10.0, which the version table does not know.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/path_text.h"
#include "common/settings_file.h"
#include "tests/release/start_probe_record.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/test_files.h"

namespace {

const std::wstring kAppDefaults = L"Software\\Wine\\AppDefaults\\";
const char* const kWindows10 =
    "<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\"><application>"
    "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/></application></compatibility>";

// The manifest of the program at `path`, as its resource holds it.
std::string ManifestOf(const std::string& path) {
  HMODULE module = LoadLibraryExW(Widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return {};
  std::string text;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    if (bytes) text.assign(bytes, SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

// Replaces the program's manifest (of the language the programs' resources have).
bool ReplaceManifest(const std::string& path, const std::string& manifest) {
  HANDLE update = BeginUpdateResourceW(Widen(path).c_str(), FALSE);
  if (!update) return false;
  const bool replaced = UpdateResourceW(update, RT_MANIFEST, MAKEINTRESOURCEW(1),
                                        MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH_MEXICAN),
                                        const_cast<char*>(manifest.data()), static_cast<DWORD>(manifest.size()));
  return EndUpdateResourceW(update, !replaced) && replaced;
}

class ReportedWindowsVersion : public ::testing::Test {
 protected:
  ReportedWindowsVersion() { RemoveInstallationTraces(); }
  ~ReportedWindowsVersion() override {
    RemoveInstallationTraces();
    for (const wchar_t* program : {L"Tsl110_Verif.exe", L"Tsl110_Verif_W10.exe"}) {
      RegDeleteTreeW(HKEY_CURRENT_USER, (kAppDefaults + program).c_str());
      RegDeleteKeyW(HKEY_CURRENT_USER, (kAppDefaults + program).c_str());
    }
  }
  TempFolder folder_;
};

TEST_F(ReportedWindowsVersion, StaysSixPointTwoOnWindows10AsTheVersionTableExpects) {
  const std::string copy = folder_.path() + "Tsl110_Verif_W10.exe";
  ASSERT_TRUE(CopyFileW(Widen(ProgramsFolder() + "Tsl110_Verif.exe").c_str(), Widen(copy).c_str(), FALSE));
  std::string manifest = ManifestOf(copy);
  const size_t end = manifest.rfind("</assembly>");
  ASSERT_NE(end, std::string::npos) << manifest;
  manifest.insert(end, kWindows10);
  ASSERT_TRUE(ReplaceManifest(copy, manifest));

  const struct Case {
    const char* name;
    std::string program;
    std::string defaultFolder;
  } cases[] = {
      {"as built: Windows 8 or later (6.2)", ProgramsFolder() + "Tsl110_Verif.exe", "C:\\Velmora\\Tsl\\"},
      {"declaring Windows 10 support: 10.0", copy, "C:\\Archivos de programa\\Velmora\\Tsl\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveInstallationTraces();
    StoreString(HKEY_CURRENT_USER, kAppDefaults + Widen(c.program.substr(c.program.rfind('\\') + 1)), L"Version",
                L"win10");
    // A known type without a program folder: the verifier takes the default folder, which
    // depends on the Windows it sees, and records it. Both defaults hold a main program.
    WriteIniValue("Tessa110.ina", "Tessa110", "TipoSeguridad", "MONOUSUARIO", false);
    for (const char* folder : {"C:\\Velmora\\Tsl\\", "C:\\Archivos de programa\\Velmora\\Tsl\\"}) {
      MakeFolder(ParentFolderOf(ParentFolderOf(folder)));
      MakeFolder(ParentFolderOf(folder));
      PlaceProbe(std::string(folder) + "Tessa110.exe");
    }

    const RobotRun run = RunWithRobot(c.program, {});
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    EXPECT_TRUE(run.dialogs.empty()) << run.log;
    EXPECT_EQ(ReadIniValue("Tessa110.ina", "Tessa110", "Ubicacion"), c.defaultFolder);
    EXPECT_EQ(WaitForProbeStarts(c.defaultFolder + "Tessa110.exe").size(), 1u);
  }
}

}  // namespace
