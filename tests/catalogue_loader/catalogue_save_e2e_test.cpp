// "Guardar" pressed in Tsl110_EMS.exe under the UI robot: after another loader stored the same
// companies, and with a company that has no fiscal year.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "base/text.h"
#include "catalogue_loader/catalogue_grid.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/fault_runner.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"

namespace {

using Texts = std::vector<std::string>;

// The window's toolbar and its "Guardar" button (frmEMS_Cargar.h).
const char* const kPressGuardar = "press 100 201";
// Time enough for the other loader's whole run before "Guardar" is pressed in the window.
const char* const kWaitForTheOther = "wait 10000";

bool WindowShown(const std::string& caption) {
  HWND window = FindWindowW(nullptr, Widen(caption).c_str());
  return window && IsWindowVisible(window);
}

// The window has scanned its folder; another loader (fault_runner.exe running the same scan and
// save in a process of its own) stores the same companies; then "Guardar" is pressed.
TEST(TwoLoaders, TheSecondSaveStoresNothingTwiceAndReportsTheRealCount) {
  InstallationFixture install;
  install.CreateMainProgram();
  install.CreateCatalogue();
  const std::string companies = install.programFolder() + "Empresas\\";
  MakeFolder(companies);
  for (const char* name : {"TsleUno.md_", "TsleDos.md_"})
    sample::CreateCompanyFile(companies + name, {.name = name, .guid = std::string("ID-") + name});

  RobotRun window;
  std::thread first([&] {
    window = RunWithRobot("Tsl110_EMS.exe", {"waitwindow", kWaitForTheOther, kPressGuardar, "answer OK"},
                          {.timeoutSeconds = 60});
  });
  bool shown = false;
  for (int waited = 0; !shown && waited < 30000; waited += 100) {
    Sleep(100);
    shown = WindowShown(kWindowCaption);
  }
  FaultRun other;
  if (shown) other = RunUntilFault("catalogue-save", 0, {install.programFolder(), companies});
  first.join();
  ASSERT_TRUE(shown) << window.log;

  ASSERT_EQ(other.exitCode, 0u);
  EXPECT_EQ(other.messages, Texts{"Se cargaron 2 empresas al catálogo."});
  ASSERT_EQ(window.robotExitCode, uirobot::kSucceeded) << window.log;
  ASSERT_EQ(window.dialogs.size(), 1u) << window.log;
  EXPECT_EQ(window.dialogs[0].text, "No fue posible importar ninguna empresa.");
  std::multiset<std::string> identifiers;
  for (const CatalogueRow& row : CatalogueRowsOf(install.CataloguePath())) identifiers.insert(row.identifier);
  EXPECT_EQ(identifiers, (std::multiset<std::string>{"ID-TsleDos.md_", "ID-TsleUno.md_"}));
}

TEST(CatalogueSaveProgram, ACompanyWithoutAFiscalYearIsNamedWithItsFile) {
  InstallationFixture install;
  install.CreateMainProgram();
  install.CreateCatalogue();
  const std::string companies = install.programFolder() + "Empresas\\";
  MakeFolder(companies);
  sample::CreateCompanyFile(companies + "TsleSinEjercicio.md_", {.name = "Sin Ejercicio", .fiscalYear = std::nullopt});

  const RobotRun run = RunWithRobot("Tsl110_EMS.exe", {"waitwindow", kPressGuardar, "answer OK"});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "Error al cargar al catálogo la empresa Sin Ejercicio del archivo : " + companies +
                                     "TsleSinEjercicio.md_\r\nError # 13; No coinciden los tipos");
  EXPECT_EQ(run.dialogs[0].title, "Cargar empresas");
  EXPECT_EQ(run.dialogs[0].icon, "error");
  EXPECT_TRUE(CatalogueRowsOf(install.CataloguePath()).empty());
}

}  // namespace
