// "Guardar" pressed in Tsl110_EMS.exe under the UI robot: after another loader stored the same
// companies, and with a company that has no fiscal year.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "base/text.h"
#include "catalogue_loader/catalogue_grid.h"
#include "common/directory_search.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/fault_runner.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"

namespace {

using Texts = std::vector<std::string>;

// The window's toolbar and its "Guardar" button (frmEMS_Cargar.h).
const char* const kPressGuardar = "press 100 201";
// Only a hung program takes this long to show its window, even on a loaded machine.
constexpr int kWindowMilliseconds = 120000;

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

  // The window presses "Guardar" once the other loader's whole run has ended.
  TempFolder signs;
  const std::string otherEnded = signs.path() + "otro-termino";
  RobotRun window;
  std::thread first([&] {
    window = RunWithRobot("Tsl110_EMS.exe", {"waitwindow", "waitfile " + otherEnded, kPressGuardar, "answer OK"});
  });
  bool shown = false;
  for (int waited = 0; !shown && waited < kWindowMilliseconds; waited += 100) {
    Sleep(100);
    shown = WindowShown(kWindowCaption);
  }
  FaultRun other;
  if (shown) other = RunUntilFault("catalogue-save", 0, {install.programFolder(), companies});
  WriteWholeFile(otherEnded, "");
  first.join();
  ASSERT_TRUE(shown) << window.log;

  ASSERT_EQ(other.exitCode, 0u);
  EXPECT_EQ(other.messages, Texts{"Se cargaron 2 empresas al catálogo."});
  ASSERT_EQ(window.robotExitCode, uirobot::kSucceeded) << window.log;
  ASSERT_EQ(window.dialogs.size(), 1u) << window.log;
  // Each company the other loader stored is named, in the order the window lists them.
  std::string named;
  for (const std::string& name : DirectoryEntries(companies + "Tsle*.md*", 0)) named += "\r\n" + name + " (" + companies + name + ")";
  EXPECT_EQ(window.dialogs[0].text, "No se cargó ninguna empresa porque ya estaban en el catálogo:" + named);
  EXPECT_EQ(window.dialogs[0].icon, "information");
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
