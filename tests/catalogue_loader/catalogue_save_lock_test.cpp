// Two loaders saving the same company at once, from any process or machine: one save at a time
// reaches the catalogue, so the company is stored once, in one row and one file, and the other
// save names it as already in the catalogue, never failing with "Error # 183".
//
// The first save runs in fault_runner.exe, the code the window's "Guardar" runs, and stops with
// the company's file copied and its row not yet added: the instant at which a second save that
// did not wait would find the company missing.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "base/text.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/change_record_file.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_runner.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using Texts = std::vector<std::string>;

// The window's toolbar and its commands (frmEMS_Cargar.h).
const char* const kPressExplorar = "press 100 202";
const char* const kPressGuardar = "press 100 201";
// Far beyond a save on a loaded machine: reached only when a wait never ends.
constexpr ULONGLONG kGuardMilliseconds = 120000;

bool WaitUntil(const std::function<bool()>& state) {
  for (const ULONGLONG began = GetTickCount64(); GetTickCount64() - began < kGuardMilliseconds; Sleep(50))
    if (state()) return true;
  return state();
}

class TwoSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateMainProgram();
    install_.CreateCatalogue();
    MakeFolder(CompanyFolder());
    // A backup of one company, which a start-up script and an administrator both load.
    sample::CreateCompanyFile(Backup(), {.name = "Uno", .guid = "ID-UNO"});
  }

  std::string CompanyFolder() const { return install_.programFolder() + "Empresas\\"; }
  std::string Backup() const { return backups_.path() + "TslrEUno.md_"; }
  std::string StoredFile() const { return CompanyFolder() + "TsleUno.md_"; }
  std::string LockFile() const { return install_.programFolder() + "~guardando-Tslems.md_"; }
  std::string AlreadyThere(const char* lineBreak) const {
    return std::string("No se cargó ninguna empresa porque ya estaban en el catálogo:") + lineBreak + "Uno (" +
           Backup() + ")";
  }
  std::vector<std::wstring> UnattendedLoad(const std::string& record) const {
    return {Widen(ProgramsFolder() + "Tsl110_EMS.exe"), Widen("/cargar:" + backups_.path()), L"/silencioso",
            Widen("/bitacora:" + record)};
  }

  // The first save, stopped holding the lock with the file copied and no row added.
  std::unique_ptr<PausedRun> FirstSaveHalfway() const {
    auto first = std::make_unique<PausedRun>("catalogue-save", "renamed to " + StoredFile(),
                                             std::vector<std::string>{install_.programFolder(), backups_.path()});
    EXPECT_TRUE(first->WaitUntilPaused());
    return first;
  }
  // What a second save must not have done while the first holds the catalogue.
  void ExpectNothingOfTheSecondSave() const {
    EXPECT_TRUE(CatalogueRowsOf(install_.CataloguePath()).empty());
    EXPECT_EQ(DirectoryEntriesOf(CompanyFolder()), Texts{"TsleUno.md_"}) << "the first save's copy only";
  }
  // One row and one file for the company, and no lock left.
  void ExpectStoredOnce() const {
    const std::vector<CatalogueRow> rows = CatalogueRowsOf(install_.CataloguePath());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].identifier, "ID-UNO");
    EXPECT_EQ(rows[0].location, StoredFile());
    EXPECT_EQ(DirectoryEntriesOf(CompanyFolder()), Texts{"TsleUno.md_"});
    EXPECT_FALSE(PathExists(LockFile())) << "nothing left behind";
  }
  static Texts DirectoryEntriesOf(const std::string& folder) {
    Texts names;
    for (const auto& [name, contents] : FilesBelow(folder)) names.push_back(name);
    return names;
  }

  InstallationFixture install_;
  TempFolder backups_, records_;
};

TEST_F(TwoSaves, AnUnattendedLoadWaitsForTheSaveUnderWayAndFindsTheCompanyStored) {
  const std::unique_ptr<PausedRun> first = FirstSaveHalfway();
  const std::string record = records_.path() + "bitacora.txt";
  ChildProcess second(UnattendedLoad(record));
  ASSERT_TRUE(second.started()) << second.startFailure();

  // It says that it waits, and waits.
  WaitUntil([&] { return ReadWholeFile(record).find("Esperando") != std::string::npos || second.HasEnded(); });
  ASSERT_THAT(ReadWholeFile(record), HasSubstr("Esperando"));
  EXPECT_FALSE(second.HasEnded());
  ExpectNothingOfTheSecondSave();

  const FaultRun firstRun = first->Resume();
  EXPECT_EQ(firstRun.messages, Texts{"Se cargaron 1 empresas al catálogo."});
  EXPECT_EQ(second.WaitForExit(kGuardMilliseconds), 0u);
  const ChangeRecordFile lines = ReadChangeRecord(record);
  EXPECT_EQ(lines.Changes(), Texts{});
  EXPECT_THAT(lines.Messages(), ElementsAre(StartsWith("Esperando a que termine otro programa que guarda empresas"),
                                            AlreadyThere(" / ")));
  ExpectStoredOnce();
}

TEST_F(TwoSaves, TheWindowsSaveWaitsVisiblyAndFindsTheCompanyStored) {
  const std::unique_ptr<PausedRun> first = FirstSaveHalfway();
  RobotRun window;
  std::atomic<bool> ended = false;
  std::thread robot([&] {
    window = RunWithRobot("Tsl110_EMS.exe",
                          {"waitwindow", kPressExplorar, "folder " + backups_.path(), kPressGuardar, "answer OK"});
    ended = true;
  });
  const auto noticeVisible = [] {
    HWND notice = FindWindowW(L"TslWaitNotice", nullptr);
    return notice && IsWindowVisible(notice);
  };
  WaitUntil([&] { return noticeVisible() || ended; });
  const bool noticeShown = noticeVisible();
  if (noticeShown) ExpectNothingOfTheSecondSave();
  const FaultRun firstRun = first->Resume();
  robot.join();
  ASSERT_TRUE(noticeShown) << window.log;

  EXPECT_EQ(firstRun.messages, Texts{"Se cargaron 1 empresas al catálogo."});
  ASSERT_EQ(window.robotExitCode, uirobot::kSucceeded) << window.log;
  ASSERT_FALSE(window.dialogs.empty()) << window.log;
  EXPECT_EQ(window.dialogs.back().text, AlreadyThere("\r\n"));
  EXPECT_EQ(window.dialogs.back().icon, "information");
  EXPECT_THAT(window.windows, testing::Contains(HasSubstr("Esperando…"))) << window.log;
  ExpectStoredOnce();
}

// Two start-up scripts loading the same backups at one moment, nothing holding either back: one
// stores the company, the other finds it stored, and neither fails.
TEST_F(TwoSaves, TwoUnattendedLoadsAtOnceStoreTheCompanyOnce) {
  const std::string records[] = {records_.path() + "una.txt", records_.path() + "otra.txt"};
  ChildProcess one(UnattendedLoad(records[0])), other(UnattendedLoad(records[1]));
  ASSERT_TRUE(one.started() && other.started());
  EXPECT_EQ(one.WaitForExit(kGuardMilliseconds), 0u);
  EXPECT_EQ(other.WaitForExit(kGuardMilliseconds), 0u);

  int stored = 0;
  for (const std::string& record : records) {
    const Texts messages = ReadChangeRecord(record).Messages();
    ASSERT_FALSE(messages.empty()) << record;
    EXPECT_THAT(messages, testing::Each(Not(HasSubstr("Error #")))) << record;
    if (messages.back() == "Se cargaron 1 empresas al catálogo.") {
      ++stored;
    } else {
      // Found stored after waiting, or already at its scan.
      EXPECT_THAT(messages.back(), testing::AnyOf(AlreadyThere(" / "),
                                                  "Todas las empresas de la carpeta ya están en el catálogo."));
    }
  }
  EXPECT_EQ(stored, 1);
  ExpectStoredOnce();
}

}  // namespace
