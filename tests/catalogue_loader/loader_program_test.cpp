// Tsl110_EMS.exe run as its own process under the UI robot: the grid's marks as drawn on the
// screen, the toolbar's commands pressed with the mouse and the Eliminar menu's entries, on a
// real installation and catalogue.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <optional>

#include "base/text.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"
#include "ui/twips.h"

namespace {

using Texts = std::vector<std::string>;

const char* const kProgram = "Tsl110_EMS.exe";
const char* const kNoFiles =
    "No se pueden localizar empresas ni respaldos del programa Tessaline en la carpeta seleccionada";
constexpr COLORREF kNavy = RGB(0, 0, 128), kRed = RGB(255, 0, 0), kYellow = RGB(255, 255, 192);

// The window's controls and commands (frmEMS_Cargar.h).
const std::string kToolbar = "100", kGrid = "101";
const std::string kGuardar = "201", kExplorar = "202", kOrdAs = "204", kOrdDesc = "205";
const std::string kPrimero = "206", kAnterior = "207", kSiguiente = "208", kUltimo = "209", kSalir = "210";
const std::string kElimEma = "301", kElimEms = "303";

// Where grdEMS draws its cells: the layout's widths and heights in twips, turned into pixels
// one by one as the grid does.
constexpr int kColumnWidths[] = {0, 0, 0, 3000, 2000, 1300, 120, 1000, 500, 1200, 120, 900, 3000};
constexpr int kName = 3, kCheck = 8;
constexpr int kRowHeight = 240;  // every row but the hidden key row

int ColumnLeft(int column) {
  int x = 0;
  for (int c = 0; c < column; ++c) x += ui::TwipsToPixelsX(kColumnWidths[c]);
  return x;
}
// Rows 0 and 1 are headings, row 2 (the key row) has no height, data rows follow.
int RowTop(int row) { return (std::min(row, 2) + std::max(0, row - 3)) * ui::TwipsToPixelsY(kRowHeight); }
// The centre of a cell in the grid's client area, with the first data row at the top.
POINT CellCentre(int row, int column) {
  return {ColumnLeft(column) + ui::TwipsToPixelsX(kColumnWidths[column]) / 2,
          RowTop(row) + ui::TwipsToPixelsY(kRowHeight) / 2};
}
std::string ClickCell(int row, int column) {
  const POINT centre = CellCentre(row, column);
  return "clickat " + kGrid + " " + std::to_string(centre.x) + " " + std::to_string(centre.y);
}
std::string Press(const std::string& command) { return "press " + kToolbar + " " + command; }
// A toolbar button clicked with the real mouse, `clicks` times at once.
std::string MousePress(const std::string& command, int clicks) {
  return "mousepress " + kToolbar + " " + command + " " + std::to_string(clicks);
}
std::string ReadButton(const std::string& command) { return "readbutton " + kToolbar + " " + command; }

class LoaderProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateMainProgram();
    install_.CreateCatalogue();
    MakeFolder(CompanyFolder());
  }

  std::string CompanyFolder() const { return install_.programFolder() + "Empresas\\"; }
  void AddCompany(const std::string& folder, const std::string& file, const std::string& name,
                  const std::optional<std::string>& guid = std::nullopt) {
    sample::CreateCompanyFile(folder + file, {.name = name, .guid = guid});
  }
  // A company file in the program's company folder that the catalogue knows.
  void AddCatalogueCompany(const std::string& file, const std::string& name) {
    AddCompany(CompanyFolder(), file, name, "GUID-" + name);
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    install_.CreateCatalogue({.companies = {{name, "GUID-" + name, CompanyFolder() + file}}});
  }
  RobotRun Run(const std::vector<std::string>& script) {
    RobotRun run = RunWithRobot(kProgram, script);
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    return run;
  }
  std::string Shot(const std::string& name) const { return shots_.path() + name + ".bmp"; }
  // The colour drawn at a point of the grid's client area, on a screenshot of the window.
  COLORREF GridPixel(const std::string& shot, POINT point) const {
    const int edge = GetSystemMetrics(SM_CXEDGE);
    return BmpPixel(shot, ui::TwipsToPixelsX(100) + edge + point.x, ui::TwipsToPixelsY(800) + edge + point.y);
  }
  // The background of a data row's check cell, read beside its picture.
  COLORREF CheckBack(const std::string& shot, int row) const {
    POINT point = CellCentre(row, kCheck);
    point.x = ColumnLeft(kCheck) + 2;
    return GridPixel(shot, point);
  }
  // Whether the check cell's picture has a tick: dark pixels around its centre.
  bool Ticked(const std::string& shot, int row) const {
    const POINT centre = CellCentre(row, kCheck);
    int dark = 0;
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy) dark += GetRValue(GridPixel(shot, {centre.x + dx, centre.y + dy})) < 100;
    return dark > 3;
  }
  Texts DialogTexts(const RobotRun& run) const {
    Texts texts;
    for (const RobotDialog& dialog : run.dialogs) texts.push_back(dialog.text);
    return texts;
  }
  Texts FilesOf(const std::string& folder) const {
    Texts names;
    for (const auto& [name, contents] : FilesBelow(folder)) names.push_back(name);
    return names;
  }
  Texts CatalogueNames() const { return CatalogueNamesOf(install_.CataloguePath()); }

  InstallationFixture install_;
  TempFolder elsewhere_, shots_;
};

// Sorted by name, the known company comes first: "Conocida" < "Empresa ...".
TEST_F(LoaderProgram, MarksAreDrawnToggledByClicksAndSavedWithGuardar) {
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  for (const std::string letter : {"A", "B", "C"})
    AddCompany(CompanyFolder(), "Tsle" + letter + ".md_", "Empresa " + letter);
  const RobotRun run =
      Run({"waitwindow", ClickCell(3, kName), Press(kOrdAs), ClickCell(4, kName), "screenshot " + Shot("loaded"),
           ClickCell(5, kCheck), ClickCell(3, kCheck), ClickCell(6, kCheck), ClickCell(6, kCheck),
           "screenshot " + Shot("clicked"), Press(kGuardar), "answer OK"});

  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "Se cargaron 2 empresas al catálogo.");
  EXPECT_EQ(run.dialogs[0].title, "Cargar Empresas");
  EXPECT_EQ(CatalogueNames(), (Texts{"Conocida", "Empresa A", "Empresa C"})) << "B was unticked";

  const std::string loaded = Shot("loaded"), clicked = Shot("clicked");
  EXPECT_EQ(CheckBack(loaded, 3), RGB(255, 255, 255)) << "the known company has no mark";
  EXPECT_FALSE(Ticked(loaded, 3));
  for (int row : {4, 5, 6}) {
    EXPECT_EQ(CheckBack(loaded, row), kNavy) << row;
    EXPECT_TRUE(Ticked(loaded, row)) << row;
  }
  EXPECT_EQ(GridPixel(loaded, {ColumnLeft(kName) + 2, CellCentre(4, kName).y}), kYellow) << "the current cell";
  EXPECT_EQ(GridPixel(loaded, {ColumnLeft(kName) + 2, CellCentre(3, kName).y}), RGB(255, 255, 255));

  EXPECT_EQ(CheckBack(clicked, 5), kRed);
  EXPECT_FALSE(Ticked(clicked, 5)) << "an empty box";
  EXPECT_EQ(CheckBack(clicked, 3), RGB(255, 255, 255)) << "a click on a known company changes nothing";
  EXPECT_EQ(CheckBack(clicked, 6), kNavy) << "two clicks give the tick back";
  EXPECT_TRUE(Ticked(clicked, 6));
  EXPECT_EQ(CheckBack(clicked, 4), kNavy);
}

TEST_F(LoaderProgram, GuardarOnAnEmptyGridLeavesTheWindowOpen) {
  const RobotRun run = Run({"answer OK", "waitwindow", Press(kGuardar), "wait 300", "read " + kGrid, "close"});
  EXPECT_EQ(DialogTexts(run), (Texts{kNoFiles}));
  ASSERT_EQ(run.controls.size(), 1u) << run.log;
  EXPECT_TRUE(run.controls[0].shown) << "the window is still there";
  EXPECT_TRUE(CatalogueNames().empty());
}

TEST_F(LoaderProgram, ExplorarScansTheChosenFolderAndACancelKeepsTheOldOne) {
  AddCompany(CompanyFolder(), "TsleLocal.md_", "Local");
  AddCompany(elsewhere_.path(), "TsleOtra.md_", "Otra");
  AddCompany(elsewhere_.path(), "TslrERespaldo.md_", "Respaldo");
  struct Case {
    const char* name;
    std::string answer;
    Texts stored;
  } cases[] = {
      {"cancelled", "cancel", {"Local"}},
      {"another folder", elsewhere_.path(), {"Otra", "Respaldo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    install_.CreateCatalogue();
    const RobotRun run = Run({"waitwindow", Press(kExplorar), "folder " + c.answer, Press(kGuardar), "answer OK"});
    EXPECT_EQ(DialogTexts(run), (Texts{"Selecciona la carpeta donde se encuentran las empresas.",
                                       "Se cargaron " + std::to_string(c.stored.size()) + " empresas al catálogo."}));
    EXPECT_EQ(CatalogueNames(), c.stored);
  }
}

TEST_F(LoaderProgram, ElimEmaAsksTwiceRemovesTheFileAndRescans) {
  AddCompany(CompanyFolder(), "TsleBorrar.md_", "Borrar");
  const RobotRun run =
      Run({"waitwindow", ClickCell(3, kName), "command " + kElimEma, "answer Yes", "answer Yes", "answer OK", "close"});
  ASSERT_EQ(run.dialogs.size(), 3u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "¿ Deseas eliminar físicamente el archivo seleccionado ?");
  EXPECT_EQ(run.dialogs[1].text, "Archivo seleccionado : " + CompanyFolder() +
                                     "TsleBorrar.md_\r\nEl archivo eliminado no podrá recuperarse ¿ Deseas continuar "
                                     "con la eliminación física del archivo seleccionado ?");
  for (int i : {0, 1}) {
    EXPECT_EQ(run.dialogs[i].title, "Selección de Empresa");
    EXPECT_EQ(run.dialogs[i].icon, "error");
  }
  EXPECT_EQ(run.dialogs[2].text, kNoFiles) << "the rescan finds the folder empty";
  EXPECT_FALSE(PathExists(CompanyFolder() + "TsleBorrar.md_"));
}

TEST_F(LoaderProgram, ElimEmsEmptiesTheCatalogueAndMarksEveryCompanyForImport) {
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  const RobotRun run = Run({"waitwindow", "screenshot " + Shot("before"), "command " + kElimEms, "answer Yes",
                            "screenshot " + Shot("after"), "close"});
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "¿ Deseas eliminar TODOS los datos de la selección de empresas ?");
  EXPECT_TRUE(CatalogueNames().empty());
  EXPECT_EQ(CheckBack(Shot("before"), 3), RGB(255, 255, 255));
  EXPECT_EQ(CheckBack(Shot("after"), 3), kNavy);
  EXPECT_TRUE(Ticked(Shot("after"), 3));
}

TEST_F(LoaderProgram, MovingThroughTheRowsSetsTheButtonsAndScrolls) {
  // More companies than the maximised window shows.
  constexpr int kCompanies = 70;
  for (int i = 0; i < kCompanies; ++i) {
    const std::string number = std::to_string(100 + i);
    AddCompany(CompanyFolder(), "Tsle" + number + ".md_", "Empresa " + number);
  }
  const RobotRun run = Run({"waitwindow", ClickCell(3, kName), Press(kUltimo), Press(kAnterior), ReadButton(kSiguiente),
                            Press(kSiguiente), ReadButton(kSiguiente), ReadButton(kUltimo), "screenshot " + Shot("last"),
                            Press(kPrimero), "screenshot " + Shot("first"), "close"});
  ASSERT_EQ(run.controls.size(), 3u) << run.log;
  EXPECT_TRUE(run.controls[0].enabled) << "on the second-to-last row";
  EXPECT_FALSE(run.controls[1].enabled) << "on the last row";
  EXPECT_FALSE(run.controls[2].enabled);

  // The highlighted name cell of the last row was scrolled into view, near the grid's bottom.
  const int x = ColumnLeft(kName) + 2;
  int highlighted = -1;
  for (int y = 0; y < 1024 && highlighted < 0; ++y)
    if (GridPixel(Shot("last"), {x, y}) == kYellow) highlighted = y;
  ASSERT_GE(highlighted, 0) << "the current row is not shown";
  EXPECT_GT(highlighted, RowTop(40));
  EXPECT_NE(GridPixel(Shot("last"), CellCentre(3, kName)), kYellow);
  // "Primero" goes back above the top row: the first data row is the top row again.
  EXPECT_EQ(GridPixel(Shot("first"), {x, CellCentre(3, kName).y}), kYellow);
}

TEST_F(LoaderProgram, GuardarStoresOnceHoweverOftenItIsClicked) {
  AddCompany(elsewhere_.path(), "TsleA.md_", "Empresa A");
  AddCompany(elsewhere_.path(), "TsleB.md_", "Empresa B");
  // Twice at once, then again while the count is showing.
  const RobotRun run = Run({"answer OK", "waitwindow", Press(kExplorar), "folder " + elsewhere_.path(),
                            MousePress(kGuardar, 2), "waitdialog", MousePress(kGuardar, 1), "wait 500", "answer OK"});
  EXPECT_EQ(DialogTexts(run), (Texts{kNoFiles, "Selecciona la carpeta donde se encuentran las empresas.",
                                     "Se cargaron 2 empresas al catálogo."}));
  EXPECT_EQ(run.dialogs.back().icon, "information");
  EXPECT_EQ(CatalogueNames(), (Texts{"Empresa A", "Empresa B"})) << "each company stored once";
  EXPECT_EQ(FilesOf(CompanyFolder()), (Texts{"TsleA.md_", "TsleB.md_"})) << "each file copied once";
}

TEST_F(LoaderProgram, NoCommandRunsWhileTheErrorOfAFailedClearIsShowing) {
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  AddCompany(CompanyFolder(), "TsleNueva.md_", "Nueva");
  RefuseCatalogueDeletes(install_.CataloguePath());
  for (const std::string& button : {kGuardar, kSalir}) {
    SCOPED_TRACE(button);
    const RobotRun run = Run({"waitwindow", "command " + kElimEms, "answer Yes", "waitdialog", MousePress(button, 1),
                              "wait 500", "answer OK", "wait 300", "read " + kGrid, "close"});
    ASSERT_EQ(run.dialogs.size(), 2u) << run.log;
    EXPECT_EQ(run.dialogs[1].title, "Borrar datos de las empresas");
    EXPECT_EQ(run.dialogs[1].text.rfind("Error al abrir la base de datos de la seleccion de empresas\r\nError # ", 0), 0u)
        << run.dialogs[1].text;
    ASSERT_EQ(run.controls.size(), 1u) << run.log;
    EXPECT_TRUE(run.controls[0].shown) << "the window is still there after the rescan";
    EXPECT_EQ(CatalogueNames(), (Texts{"Conocida"})) << "nothing cleared and nothing saved";
  }
}

TEST_F(LoaderProgram, SpaceTogglesTheImportMarkAsAClickDoes) {
  for (const std::string letter : {"A", "B"}) AddCompany(CompanyFolder(), "Tsle" + letter + ".md_", "Empresa " + letter);
  // A: clicked, then Space twice (refused); B: clicked, then Space once (imported).
  const RobotRun run = Run({"waitwindow", ClickCell(3, kName), Press(kOrdAs), ClickCell(3, kCheck), "keyboard Space",
                            "keyboard Space", "wait 300", ClickCell(4, kCheck), "keyboard Space", "wait 300",
                            "screenshot " + Shot("marks"), Press(kGuardar), "answer OK"});
  EXPECT_EQ(DialogTexts(run), (Texts{"Se cargaron 1 empresas al catálogo."}));
  EXPECT_EQ(CatalogueNames(), (Texts{"Empresa B"}));
  EXPECT_EQ(CheckBack(Shot("marks"), 3), kRed);
  EXPECT_FALSE(Ticked(Shot("marks"), 3));
  EXPECT_EQ(CheckBack(Shot("marks"), 4), kNavy);
  EXPECT_TRUE(Ticked(Shot("marks"), 4));
}

TEST_F(LoaderProgram, ExplorarOnAFolderWithoutCompaniesDisablesTheMoves) {
  for (const std::string letter : {"A", "B"}) AddCompany(CompanyFolder(), "Tsle" + letter + ".md_", "Empresa " + letter);
  WriteWholeFile(elsewhere_.path() + "Notas.txt", "ningún archivo de empresa");  // a folder of other files
  const RobotRun run = Run({"waitwindow", Press(kExplorar), "folder " + elsewhere_.path(), "answer OK",
                            ReadButton(kGuardar), ReadButton(kPrimero), ReadButton(kAnterior), ReadButton(kSiguiente),
                            ReadButton(kUltimo), "close"});
  EXPECT_EQ(DialogTexts(run), (Texts{"Selecciona la carpeta donde se encuentran las empresas.", kNoFiles}));
  Texts states;
  for (const RobotControl& button : run.controls) states.push_back(button.text + (button.enabled ? " on" : " off"));
  EXPECT_EQ(states, (Texts{"Guardar on", "Primer off", "Anterior off", "Siguiente off", "Último off"}));
}

TEST_F(LoaderProgram, OnlyTheCurrentCellStaysHighlightedThroughSorts) {
  for (const std::string letter : {"A", "B", "C"}) AddCompany(CompanyFolder(), "Tsle" + letter + ".md_", "Empresa " + letter);
  // Sorted by name first; then the first row's name is highlighted, sorted to the bottom, another
  // cell clicked and the rows sorted back.
  const RobotRun run = Run({"waitwindow", ClickCell(3, kName), Press(kOrdAs), ClickCell(4, kName), ClickCell(3, kName),
                            Press(kOrdDesc), ClickCell(4, kName), Press(kOrdAs), "screenshot " + Shot("sorted"),
                            "close"});
  std::vector<int> highlighted;
  for (int row = 3; row <= 5; ++row)
    if (GridPixel(Shot("sorted"), {ColumnLeft(kName) + 2, CellCentre(row, kName).y}) == kYellow) highlighted.push_back(row);
  EXPECT_EQ(highlighted, std::vector<int>{4}) << "the current cell, and no other";
}

}  // namespace
