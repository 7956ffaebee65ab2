// "Aplicar Cambios" of a move killed right after each of its steps (each folder made, each copy
// halfway, complete and named, each record written), the window driven by the UI robot as an
// administrator would; then the same change made again through Tsl110_TI.exe. At every instant
// each record names a folder that holds the whole installation, and the second apply finishes
// the move. In this test's prefix D: is a local disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>

#include "base/text.h"
#include "common/path_text.h"
#include "common/settings_file.h"
#include "common/system_folders.h"
#include "tests/support/fault_runner.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/stand_in.h"
#include "tests/support/shell_links.h"
#include "tests/type_changer/type_changer_fixture.h"
#include "type_changer/frmTipoInst.h"

namespace {

using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;
using Form = frmTipoInst;

const std::wstring kAppPathsKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tessa110.exe";
const wchar_t* const kVersionKeys[] = {L"Software\\Wine\\AppDefaults\\Tsl110_TI.exe",
                                       L"Software\\Wine\\AppDefaults\\fault_runner.exe"};

// In the order a move copies them.
const char* const kMoved[] = {"Tessa110.exe",         "Tslems.md_",        "TsleEM.md_",
                              "Manual de Tessaline v110.pdf", "Lib\\Tsl110_RedXP.exe", "Lib\\Tsl110_TI.exe",
                              "Lib\\Tsl110_Verif.exe"};

std::string Step(const char* step, int id) { return std::string(step) + " " + std::to_string(id); }

// Another folder, then "Aplicar Cambios": the move as the administrator makes it.
Texts MoveTo(const std::string& parent) {
  return {"waitwindow", Step("click", Form::kCmdUbic), "folder " + parent, Step("click", Form::kCmdOK)};
}

std::string PartialOf(const std::string& file) { return FolderOf(file) + "~parcial-" + FileNameOf(file); }

// Every step of the apply that passes the fault point, the new folder taken out: the copies
// first, then the records. On Windows XP the shortcut maker's first way puts each link into all
// users' menu, its second into the user's: the first is then removed, so that it shows once.
Texts StepsOfApply() {
  const std::string userGroup = ::ProgramsFolder(true) + "Velmora\\";
  const std::string commonGroup = ::ProgramsFolder(false) + "Velmora\\";
  Texts steps = {"created ", "created Lib\\", "created Resp\\"};
  for (const char* file : kMoved) {
    steps.push_back("copied half of " + PartialOf(file));
    steps.push_back("flushed " + PartialOf(file));
    steps.push_back("renamed to " + std::string(file));
  }
  for (const std::string& step :
       {std::string("registered "), std::string("recorded the settings of "), std::string("created Empresas\\"),
        "created " + userGroup, "created " + commonGroup, "deleted " + commonGroup + "Tessaline 1.10.lnk",
        "deleted " + commonGroup + "Manual de Tessaline v110.lnk",
        "deleted " + commonGroup + "Desinstalación de Programas de Velmora.lnk", std::string("made the shortcuts of ")})
    steps.push_back(step);
  return steps;
}

// The files a move takes along that the folder holds, with their bytes.
Files MovedFilesIn(const std::string& folder) {
  Files files;
  for (const char* file : kMoved)
    if (PathExists(folder + file)) files[file] = ReadWholeFile(folder + file);
  return files;
}

// The folder of every record of the installation that exists: the settings' two, the registry's,
// App Paths', the main shortcut's and its desktop copy's.
Texts RecordedFolders() {
  Texts folders;
  auto add = [&](const std::string& folder) {
    if (!folder.empty()) folders.push_back(folder);
  };
  add(ReadIniValue("Tessa110.ina", "Tessa110", "Ubicacion"));
  add(ReadIniValue("Tessa110.ina", "Base de Datos", "Ubicacion"));
  add(Narrow(StoredString(HKEY_LOCAL_MACHINE, kProgramKey, L"Ubicacion").value_or(L"")));
  add(Narrow(StoredString(HKEY_LOCAL_MACHINE, kAppPathsKey, L"Path").value_or(L"")));
  add(FolderOf(LinkTarget(::ProgramsFolder(true) + "Velmora\\Tessaline 1.10.lnk")));
  add(FolderOf(LinkTarget(DesktopFolder() + "Tessaline 1.10.lnk")));
  return folders;
}

// What a folder holds besides the stand-ins' start records.
Files FilesWithoutStarts(const std::string& folder) {
  Files files = FilesBelow(folder);
  std::erase_if(files, [](const auto& file) { return EndsWithIgnoringCase(file.first, ".started"); });
  return files;
}

class TypeChangeKilled : public ::testing::Test {
 protected:
  TypeChangeKilled() {
    for (const wchar_t* key : kVersionKeys) StoreString(HKEY_CURRENT_USER, key, L"Version", L"winxp");
    CreateLocalInstallation(location_);
    // Larger than a copy's first block, so that its halves are written apart.
    WriteWholeFile(location_ + "TsleEM.md_", std::string(3 * 1024 * 1024 + 17, 'e'));
    original_ = MovedFilesIn(location_);
  }
  ~TypeChangeKilled() override {
    for (const wchar_t* key : kVersionKeys) RegDeleteTreeW(HKEY_CURRENT_USER, key);
    CleanPrefix();
  }

  // The installation recorded as a server at its first place only, and a new parent folder.
  void Reset(const std::string& parent) {
    CleanPrefix();
    RecordInSettingsFile("SERVIDOR", location_);
    MakeFolder(parent);
  }

  TempFolder root_;
  const std::string location_ = root_.path() + "Tsl\\";
  Files original_;
};

TEST_F(TypeChangeKilled, AtEveryStepTheRecordsNameAWholeInstallationAndTheSameChangeFinishesTheMove) {
  const Texts points = StepsOfApply();
  {
    Reset("D:\\Movida");
    const std::string target = "D:\\Movida\\Tsl\\";
    RobotRun robot;
    const FaultRun run = RunUntilFaultWithRobot("type-changer", 0, MoveTo("D:\\Movida"), robot);
    ASSERT_EQ(run.exitCode, 0u) << robot.log;
    EXPECT_EQ(robot.dialogs.size(), 1u) << "the folder dialog only\n" << robot.log;
    Texts steps;
    for (const std::string& step : run.steps) steps.push_back(StepOfAnyProcess(RelativeStep(step, target), run.processId));
    ASSERT_EQ(steps, points);
    EXPECT_EQ(run.messages, Texts{});
    EXPECT_EQ(run.started, Texts{target + "Lib\\Tsl110_RedXP.exe"});
    EXPECT_EQ(RecordedFolders(), Texts(6, target));
    EXPECT_EQ(FilesBelow(target), original_);
  }

  for (size_t point = 1; point <= points.size(); ++point) {
    SCOPED_TRACE("killed after: " + points[point - 1]);
    // A folder of its own each time: a stand-in started by the last run may still hold its own.
    const std::string parent = "D:\\Movida" + std::to_string(point);
    const std::string target = parent + "\\Tsl\\";
    Reset(parent);
    RobotRun robot;
    const FaultRun killed = RunUntilFaultWithRobot("type-changer", static_cast<long>(point), MoveTo(parent), robot);
    ASSERT_EQ(killed.exitCode, kKilledExitCode) << robot.log;
    EXPECT_EQ(killed.started, Texts{});
    for (const std::string& folder : RecordedFolders()) {
      EXPECT_TRUE(folder == location_ || folder == target) << folder;
      EXPECT_EQ(MovedFilesIn(folder), original_) << folder << " holds the whole installation";
    }
    // Under its own name a file at the new place is whole: only a partial copy may not be.
    for (const auto& [name, bytes] : FilesBelow(target)) {
      if (FileNameOf(name).starts_with("~parcial-")) continue;
      ASSERT_EQ(original_.count(name), 1u) << name;
      EXPECT_EQ(bytes, original_.at(name)) << name << " is whole";
    }

    const RobotRun again = RunWithRobot("Tsl110_TI.exe", MoveTo(parent));
    ASSERT_EQ(again.robotExitCode, uirobot::kSucceeded) << again.log;
    EXPECT_EQ(again.dialogs.size(), 1u) << "the folder dialog only\n" << again.log;
    EXPECT_EQ(RecordedFolders(), Texts(6, target));
    EXPECT_EQ(Narrow(StoredString(HKEY_LOCAL_MACHINE, kAppPathsKey, L"").value_or(L"")), target + "Tessa110.exe");
    EXPECT_EQ(WaitForStarts(target + "Lib\\Tsl110_RedXP.exe", 1), 1);
    EXPECT_EQ(FilesWithoutStarts(target), original_) << "every file whole, no partial copy left";
    EXPECT_EQ(FilesBelow(location_), original_) << "the old place keeps its files";
  }
}

}  // namespace
