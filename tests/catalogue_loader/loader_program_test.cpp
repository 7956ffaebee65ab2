// Tsl110_EMS.exe run as its own process under the UI robot: the grid's marks as drawn on the
// screen, the toolbar's commands pressed with the mouse and the Eliminar menu's entries, on a
// real installation and catalogue.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "base/text.h"
#include "common/catalogue_connection.h"
#include "common/database_passwords.h"
#include "db/connection.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/change_record_file.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"
#include "ui/twips.h"

namespace {

using Texts = std::vector<std::string>;

const char* const kProgram = "Tsl110_EMS.exe";
const char* const kNoFiles =
    "No se pueden localizar empresas ni respaldos del programa Tessaline en la carpeta seleccionada";
// Backgrounds the tests look for: navy behind a company marked for import, red behind one whose
// mark was taken away, yellow for the highlighted current cell.
constexpr COLORREF kNavy = RGB(0, 0, 128), kRed = RGB(255, 0, 0), kYellow = RGB(255, 255, 192);

// The window's controls and commands (frmEMS_Cargar.h).
const std::string kToolbar = "100", kGrid = "101";
// Texts rather than numbers, because they are pasted into the robot's script steps. The numbers
// must match the control and command numbers of the window.
const std::string kGuardar = "201", kExplorar = "202", kEliminar = "203", kOrdAs = "204", kOrdDesc = "205";
const std::string kPrimero = "206", kAnterior = "207", kSiguiente = "208", kUltimo = "209", kSalir = "210";
const std::string kElimEma = "301", kElimEms = "303";
const char* const kSkipQuestion = "¿ Deseas ignorar la empresa actual y continuar con los demás archivos localizados ?";

// Columns of grdEMS.
constexpr int kName = 3, kFile = 5, kDividerColumn = 6, kState = 7, kCheck = 8;

// Builds a script step that names a cell of the grid. Cell("readcell", 3, kCheck) gives "readcell
// 101 3 8". Rows count the fixed ones, so the first company is in row 3.
std::string Cell(const char* step, int row, int column) {
  return std::string(step) + " " + kGrid + " " + std::to_string(row) + " " + std::to_string(column);
}
std::string ClickCell(int row, int column) { return Cell("clickcell", row, column); }
std::string ReadCell(int row, int column) { return Cell("readcell", row, column); }
std::string WaitCurrent(int row, int column) { return Cell("waitcurrent", row, column); }
// Gives "press 100 201" for Guardar. MousePress is for the tests where real clicks matter, such as
// two at once or a click while a message is showing.
std::string Press(const std::string& command) { return "press " + kToolbar + " " + command; }
// A toolbar button clicked with the real mouse, `clicks` times at once.
std::string MousePress(const std::string& command, int clicks) {
  return "mousepress " + kToolbar + " " + command + " " + std::to_string(clicks);
}
std::string ReadButton(const std::string& command) { return "readbutton " + kToolbar + " " + command; }

// Where a `readcell` step saw the cell drawn; the test fails when no step read it.
RECT AreaOf(const RobotRun& run, int row, int column) {
  // The first reading of the cell wins. A test that reads the same cell again after the layout has
  // changed must take the areas from run.cells by position instead.
  for (const RobotCell& cell : run.cells)
    if (cell.row == row && cell.column == column) return cell.area;
  // The failure is not fatal: the test goes on with an empty rectangle, so colour checks that
  // follow may fail as well.
  ADD_FAILURE() << "cell " << row << ", " << column << " was not read";
  return {};
}
// The same cell, `rows` rows further down (the rows are equally high).
RECT Below(RECT area, int rows) {
  // Moves the area down by whole row heights: a cell 20 pixels high moved by 2 rows lands 40
  // pixels lower. One ReadCell of row 3 thus serves for the rows below it, as long as the grid has
  // not scrolled or fitted its columns anew in between.
  OffsetRect(&area, 0, rows * (area.bottom - area.top));
  return area;
}
POINT Middle(const RECT& area) { return {(area.left + area.right) / 2, (area.top + area.bottom) / 2}; }

// Prepares an installation with an empty catalogue and an empty company folder for the program,
// which runs as a separate process. Tests add company files first, run a script, then check the
// recorded dialogs and cells, the screenshots and the files left on disk. Unlike LoaderTest,
// nothing here keeps a catalogue connection open, so the catalogue file can be replaced between
// runs.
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
    // The file and the catalogue row get the same identifier, "GUID-Conocida" for Conocida, and
    // the row points at the file's full path.
    AddCompany(CompanyFolder(), file, name, "GUID-" + name);
    // The catalogue is made anew with this one company. A second call drops the company of the
    // first, and whatever was added to the catalogue file before, such as a trigger, is lost too.
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    install_.CreateCatalogue({.companies = {{name, "GUID-" + name, CompanyFolder() + file}}});
  }
  RobotRun Run(const std::vector<std::string>& script) {
    RobotRun run = RunWithRobot(kProgram, script);
    // A step the robot could not carry out fails the test here, with the log as its message, but
    // the run is still returned. Callers therefore check the number of dialogs, cells or controls
    // with ASSERT before they index into them.
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    return run;
  }
  std::string Shot(const std::string& name) const { return shots_.path() + name + ".bmp"; }
  // The colour drawn at a point of the grid's client area, on a screenshot of the window.
  COLORREF GridPixel(const std::string& shot, POINT point) const {
    // Robot areas are relative to the grid's client area while the screenshot shows the whole
    // window, so the grid's place (100 by 800 twips) and its border are added. At 96 dpi a pixel
    // is 15 twips, which puts the grid about 7 pixels from the left and 53 from the top. If the
    // grid is moved in the window, these numbers must follow.
    const int edge = GetSystemMetrics(SM_CXEDGE);
    return BmpPixel(shot, ui::TwipsToPixelsX(100) + edge + point.x, ui::TwipsToPixelsY(800) + edge + point.y);
  }
  // The background of a cell, read at its right end: clear of its picture or (left-aligned) text,
  // of the focus rectangle the current cell has and of its grid line.
  COLORREF Back(const std::string& shot, const RECT& cell) const {
    return GridPixel(shot, {cell.right - 2, Middle(cell).y});
  }
  // Whether a check cell's picture has a tick: dark pixels around its centre.
  bool Ticked(const std::string& shot, const RECT& cell) const {
    // Samples the 7 by 7 points around the centre and calls the cell ticked when at least 4 of the
    // 49 are dark. Darkness is judged by the red channel alone: red and white backgrounds have 255
    // there and do not count, but navy has 0 and does. The square must therefore stay inside the
    // picture and not reach the cell's background.
    const POINT centre = Middle(cell);
    int dark = 0;
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy) dark += GetRValue(GridPixel(shot, {centre.x + dx, centre.y + dy})) < 100;
    return dark > 3;
  }
  Texts DialogTexts(const RobotRun& run) const {
    // Keeps the order in which the dialogs appeared, so comparing with a list checks their number,
    // order and wording at once. An unexpected extra message fails such a comparison.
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
  // The screenshots have a folder of their own, which two tests also use for the change record, so
  // that neither ends up among the company files.
  TempFolder elsewhere_, shots_;
};

// Sorted by name, the known company comes first: "Conocida" < "Empresa ...".
TEST_F(LoaderProgram, MarksAreDrawnToggledByClicksAndSavedWithGuardar) {
  // After the sort by name the rows are 3 Conocida, 4 Empresa A, 5 Empresa B and 6 Empresa C. The
  // three new files have no catalogue row and start out ticked.
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  for (const std::string letter : {"A", "B", "C"})
    AddCompany(CompanyFolder(), "Tsle" + letter + ".md_", "Empresa " + letter);
  // The name cell is clicked before the sort because the sort goes by the current column.
  // Afterwards B is clicked once and loses its tick, Conocida does not react, and C is clicked
  // twice and is ticked again. That leaves A and C, hence the count of 2.
  const RobotRun run =
      Run({"waitwindow", ClickCell(3, kName), Press(kOrdAs), ClickCell(4, kName), "screenshot " + Shot("loaded"),
           ReadCell(3, kName), ReadCell(3, kCheck), ClickCell(5, kCheck), ClickCell(3, kCheck), ClickCell(6, kCheck),
           ClickCell(6, kCheck), "screenshot " + Shot("clicked"), Press(kGuardar), "answer OK"});

  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "Se cargaron 2 empresas al catálogo.");
  EXPECT_EQ(run.dialogs[0].title, "Cargar Empresas");
  EXPECT_EQ(CatalogueNames(), (Texts{"Conocida", "Empresa A", "Empresa C"})) << "B was unticked";

  const std::string loaded = Shot("loaded"), clicked = Shot("clicked");
  // Both areas were read in row 3 between the two screenshots. Clicking marks does not change the
  // layout, so they serve for both pictures.
  const RECT check = AreaOf(run, 3, kCheck), name = AreaOf(run, 3, kName);
  EXPECT_EQ(Back(loaded, check), RGB(255, 255, 255)) << "the known company has no mark";
  EXPECT_FALSE(Ticked(loaded, check));
  for (int row : {4, 5, 6}) {
    EXPECT_EQ(Back(loaded, Below(check, row - 3)), kNavy) << row;
    EXPECT_TRUE(Ticked(loaded, Below(check, row - 3))) << row;
  }
  // Row 4 was the last cell clicked before this screenshot, so its name is yellow and that of row
  // 3, clicked earlier, is white again.
  EXPECT_EQ(Back(loaded, Below(name, 1)), kYellow) << "the current cell";
  EXPECT_EQ(Back(loaded, name), RGB(255, 255, 255));

  EXPECT_EQ(Back(clicked, Below(check, 2)), kRed);
  EXPECT_FALSE(Ticked(clicked, Below(check, 2))) << "an empty box";
  EXPECT_EQ(Back(clicked, check), RGB(255, 255, 255)) << "a click on a known company changes nothing";
  // The check cell of row 6 is also the current cell in this picture: a check cell keeps the
  // colour of its mark instead of turning yellow.
  EXPECT_EQ(Back(clicked, Below(check, 3)), kNavy) << "two clicks give the tick back";
  EXPECT_TRUE(Ticked(clicked, Below(check, 3)));
  EXPECT_EQ(Back(clicked, Below(check, 1)), kNavy);
}

TEST_F(LoaderProgram, GuardarOnAnEmptyGridLeavesTheWindowOpen) {
  // The first answer comes before waitwindow because the message about the empty folder appears
  // during loading. The pause after Guardar gives a window that wrongly closes the time to do so
  // before the grid is read.
  const RobotRun run = Run({"answer OK", "waitwindow", Press(kGuardar), "wait 300", "read " + kGrid, "close"});
  // One message in all: Guardar with nothing to save adds none of its own.
  EXPECT_EQ(DialogTexts(run), (Texts{kNoFiles}));
  ASSERT_EQ(run.controls.size(), 1u) << run.log;
  EXPECT_TRUE(run.controls[0].shown) << "the window is still there";
  EXPECT_TRUE(CatalogueNames().empty());
}

TEST_F(LoaderProgram, ExplorarScansTheChosenFolderAndACancelKeepsTheOldOne) {
  AddCompany(CompanyFolder(), "TsleLocal.md_", "Local");
  AddCompany(elsewhere_.path(), "TsleOtra.md_", "Otra");
  AddCompany(elsewhere_.path(), "TslrERespaldo.md_", "Respaldo");
  // The answer goes into the "folder" step, where the word "cancel" dismisses the folder dialog
  // and a path chooses that folder.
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
    // A new catalogue per case, since companies stored by the case before would be known already
    // and would not be counted again. The cancelled case has to run first: saving from another
    // folder copies files into the company folder, where the next scan would find them.
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    install_.CreateCatalogue();
    const RobotRun run = Run({"waitwindow", Press(kExplorar), "folder " + c.answer, Press(kGuardar), "answer OK"});
    // The message keeps its plural for a single company: the cancelled case expects "Se cargaron 1
    // empresas al catálogo."
    EXPECT_EQ(DialogTexts(run), (Texts{"Selecciona la carpeta donde se encuentran las empresas.",
                                       "Se cargaron " + std::to_string(c.stored.size()) + " empresas al catálogo."}));
    EXPECT_EQ(CatalogueNames(), c.stored);
  }
}

TEST_F(LoaderProgram, ElimEmaAsksTwiceRemovesTheFileAndRescans) {
  AddCompany(CompanyFolder(), "TsleBorrar.md_", "Borrar");
  // Two questions are answered with Yes. The OK belongs to the message of the rescan, which finds
  // no company file once the only one is deleted.
  const RobotRun run =
      Run({"waitwindow", ClickCell(3, kName), "command " + kElimEma, "answer Yes", "answer Yes", "answer OK", "close"});
  ASSERT_EQ(run.dialogs.size(), 3u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "¿ Deseas eliminar físicamente el archivo seleccionado ?");
  // This company has no catalogue row, so the question names just the file. For a catalogued
  // company it has one more line, about the row that goes too.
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
  // The catalogue knows the company at first, so its check cell is white. Once the catalogue is
  // empty, the same file counts as new and gets a ticked navy cell.
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  // The columns fit their texts anew after the clear: each picture's cell is read where it is.
  const RobotRun run = Run({"waitwindow", "screenshot " + Shot("before"), ReadCell(3, kCheck), "command " + kElimEms,
                            "answer Yes", "screenshot " + Shot("after"), ReadCell(3, kCheck), "close"});
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "¿ Deseas eliminar TODOS los datos de la selección de empresas ?");
  // The script closes the window without pressing Guardar, so the empty catalogue shows that the
  // command itself wrote the change.
  EXPECT_TRUE(CatalogueNames().empty());
  // Both readings are of row 3, where AreaOf would return the first one twice; hence the access by
  // position.
  ASSERT_EQ(run.cells.size(), 2u) << run.log;
  EXPECT_EQ(Back(Shot("before"), run.cells[0].area), RGB(255, 255, 255));
  EXPECT_EQ(Back(Shot("after"), run.cells[1].area), kNavy);
  EXPECT_TRUE(Ticked(Shot("after"), run.cells[1].area));
}

TEST_F(LoaderProgram, MovingThroughTheRowsSetsTheButtonsAndScrolls) {
  // More companies than the maximised window shows.
  constexpr int kCompanies = 70;
  for (int i = 0; i < kCompanies; ++i) {
    // Starting at 100 gives every number three digits, 100 to 169, so that sorting as text and as
    // numbers agree. The companies fill rows 3 to 72.
    const std::string number = std::to_string(100 + i);
    AddCompany(CompanyFolder(), "Tsle" + number + ".md_", "Empresa " + number);
  }
  // Row 3 is read before anything scrolls, which fixes where the top data row is drawn. Último
  // goes to row 72, Anterior to 71, where Siguiente must be enabled, and Siguiente back to 72,
  // where Siguiente and Último must both be disabled.
  const RobotRun run = Run({"waitwindow", ReadCell(3, kName), ClickCell(3, kName), Press(kUltimo), Press(kAnterior),
                            ReadButton(kSiguiente),
                            Press(kSiguiente), ReadButton(kSiguiente), ReadButton(kUltimo), "screenshot " + Shot("last"),
                            Press(kPrimero), "screenshot " + Shot("first"), "close"});
  ASSERT_EQ(run.controls.size(), 3u) << run.log;
  EXPECT_TRUE(run.controls[0].enabled) << "on the second-to-last row";
  EXPECT_FALSE(run.controls[1].enabled) << "on the last row";
  EXPECT_FALSE(run.controls[2].enabled);

  // The highlighted name cell of the last row was scrolled into view, near the grid's bottom.
  const RECT first = AreaOf(run, 3, kName);
  // Looks down a single pixel column near the right end of the name cells, clear of their texts.
  // The first yellow point is the top of the highlighted cell; -1 remains when none is found.
  const int x = first.right - 2;
  int highlighted = -1;
  for (int y = 0; y < 1024 && highlighted < 0; ++y)
    if (GridPixel(Shot("last"), {x, y}) == kYellow) highlighted = y;
  ASSERT_GE(highlighted, 0) << "the current row is not shown";
  // The highlight must lie lower than the place 37 rows under the first data row. A view that had
  // scrolled the last row just to the top would fail here.
  EXPECT_GT(highlighted, Below(first, 37).top);
  EXPECT_NE(GridPixel(Shot("last"), Middle(first)), kYellow);
  // "Primero" goes back above the top row: the first data row is the top row again.
  EXPECT_EQ(Back(Shot("first"), first), kYellow);
}

TEST_F(LoaderProgram, GuardarStoresOnceHoweverOftenItIsClicked) {
  // The companies lie outside the installation so that saving also has to copy their files. The
  // company folder is empty at first, which explains the message answered before waitwindow.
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
  // Has to come after AddCatalogueCompany, which makes the catalogue file anew and would lose the
  // trigger.
  RefuseCatalogueDeletes(install_.CataloguePath());
  // Each button would leave its own trace if it ran: Guardar would store Nueva, Salir would close
  // the window. Neither run may change anything, so the second can use the same installation
  // without preparing it again.
  for (const std::string& button : {kGuardar, kSalir}) {
    SCOPED_TRACE(button);
    const RobotRun run = Run({"waitwindow", "command " + kElimEms, "answer Yes", "waitdialog", MousePress(button, 1),
                              "wait 500", "answer OK", "wait 300", "read " + kGrid, "close"});
    ASSERT_EQ(run.dialogs.size(), 2u) << run.log;
    EXPECT_EQ(run.dialogs[1].title, "Borrar datos de las empresas");
    // rfind with position 0 tests for a prefix. The rest of the text, the number and description
    // of the database error, is left open.
    EXPECT_EQ(run.dialogs[1].text.rfind("Error al abrir la base de datos de la seleccion de empresas\r\nError # ", 0), 0u)
        << run.dialogs[1].text;
    ASSERT_EQ(run.controls.size(), 1u) << run.log;
    EXPECT_TRUE(run.controls[0].shown) << "the window is still there after the rescan";
    EXPECT_EQ(CatalogueNames(), (Texts{"Conocida"})) << "nothing cleared and nothing saved";
  }
}

TEST_F(LoaderProgram, SpaceTogglesTheImportMarkAsAClickDoes) {
  // Both companies are new and start out ticked, so an odd number of toggles refuses a company and
  // an even number keeps it. A gets three, one click and two Spaces; B gets two, one click and one
  // Space.
  for (const std::string letter : {"A", "B"}) AddCompany(CompanyFolder(), "Tsle" + letter + ".md_", "Empresa " + letter);
  // A: clicked, then Space twice (refused); B: clicked, then Space once (imported).
  const RobotRun run = Run({"waitwindow", ClickCell(3, kName), Press(kOrdAs), ClickCell(3, kCheck), "keyboard Space",
                            "keyboard Space", "wait 300", ClickCell(4, kCheck), "keyboard Space", "wait 300",
                            "screenshot " + Shot("marks"), ReadCell(3, kCheck), Press(kGuardar), "answer OK"});
  EXPECT_EQ(DialogTexts(run), (Texts{"Se cargaron 1 empresas al catálogo."}));
  EXPECT_EQ(CatalogueNames(), (Texts{"Empresa B"}));
  const RECT check = AreaOf(run, 3, kCheck);
  EXPECT_EQ(Back(Shot("marks"), check), kRed);
  EXPECT_FALSE(Ticked(Shot("marks"), check));
  EXPECT_EQ(Back(Shot("marks"), Below(check, 1)), kNavy);
  EXPECT_TRUE(Ticked(Shot("marks"), Below(check, 1)));
}

TEST_F(LoaderProgram, ExplorarOnAFolderWithoutCompaniesDisablesTheMoves) {
  // The window starts with two companies listed, so the disabled buttons at the end come from the
  // change to the other folder and not from an empty start.
  for (const std::string letter : {"A", "B"}) AddCompany(CompanyFolder(), "Tsle" + letter + ".md_", "Empresa " + letter);
  WriteWholeFile(elsewhere_.path() + "Notas.txt", "ningún archivo de empresa");  // a folder of other files
  const RobotRun run = Run({"waitwindow", Press(kExplorar), "folder " + elsewhere_.path(), "answer OK",
                            ReadButton(kGuardar), ReadButton(kPrimero), ReadButton(kAnterior), ReadButton(kSiguiente),
                            ReadButton(kUltimo), "close"});
  EXPECT_EQ(DialogTexts(run), (Texts{"Selecciona la carpeta donde se encuentran las empresas.", kNoFiles}));
  // Label and state are joined into one text, such as "Primer off", so that a mismatch names the
  // button. Guardar stays enabled with an empty grid; the four moves do not.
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
                            ReadCell(3, kName), "close"});
  std::vector<int> highlighted;
  // The area of row 3 was read after the last sort, and the other two rows are measured from it.
  for (int row = 3; row <= 5; ++row)
    if (Back(Shot("sorted"), Below(AreaOf(run, 3, kName), row - 3)) == kYellow) highlighted.push_back(row);
  EXPECT_EQ(highlighted, std::vector<int>{4}) << "the current cell, and no other";
}

// A company file damaged as a copy cut short or a disk error leaves it, between two sound ones.
TEST_F(LoaderProgram, AnyCompanyFileThatCannotBeReadIsAskedAboutAndTheOthersLoad) {
  // Changes a company file through a connection that ends with the call, so the file is no longer
  // held when the program starts.
  auto runOn = [](const std::string& path, const char* statement) {
    db::Connection file;
    file.Open(JetConnectionText(path, CompanyFilePassword()), 30);
    file.Execute(statement);
  };
  struct Case {
    const char* name;
    std::function<void(const std::string&)> damage;
    std::string question;  // how the question begins, after the path
  } cases[] = {
      {"a company table without its row",
       [&](const std::string& path) {
         // Starts from a sound file and takes away the row of its company table. The table stays,
         // so the failure comes while reading and not while opening.
         sample::CreateCompanyFile(path, {.name = "Rota", .guid = "ID-Rota"});
         runOn(path, "DELETE FROM Empresa");
       },
       "Error al leer los datos del archivo : %s\r\nError # 3021; "},
      {"no invoice table", [](const std::string& path) { sample::CreateCompanyFile(path, {.withFacturas = false}); },
       "Error al cargar los datos del archivo : %s\r\nError # -2147217865; "},
      {"no general-data row", [](const std::string& path) { sample::CreateCompanyFile(path, {.withGeneralRow = false}); },
       "Error al cargar los datos del archivo : %s\r\nError # 3021; "},
      {"not a database", [](const std::string& path) { WriteWholeFile(path, "esto no es una base de datos"); },
       "Error al abrir el archivo : %s\r\nError # -2147467259; "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Catalogue and folder are both made anew per case. Otherwise Alfa and Gamma would be known
    // from the case before, and the count of 2 could not be reached again.
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    install_.CreateCatalogue();
    RemoveTree(CompanyFolder());
    MakeFolder(CompanyFolder());
    AddCompany(CompanyFolder(), "TsleA.md_", "Alfa");
    AddCompany(CompanyFolder(), "TsleC.md_", "Gamma");
    // The name sorts between TsleA and TsleC, so a scan in name order meets the damaged file with
    // a sound one still to come.
    const std::string damaged = CompanyFolder() + "TsleB.md_";
    c.damage(damaged);
    // The question comes while the window loads, before it shows.
    const RobotRun run =
        Run({"answer Yes", "waitwindow", ReadCell(3, kFile), ReadCell(4, kFile), Press(kGuardar), "answer OK"});
    ASSERT_EQ(run.dialogs.size(), 2u) << run.log;
    std::string question = c.question;
    // Puts the path in place of the two characters "%s". Every question in the table must contain
    // them: without them find gives npos and replace throws.
    question.replace(question.find("%s"), 2, damaged);
    // Beginning and end are compared separately because the description of the error, which stands
    // between them, is not fixed here.
    EXPECT_TRUE(run.dialogs[0].text.starts_with(question)) << run.dialogs[0].text;
    EXPECT_TRUE(run.dialogs[0].text.ends_with(std::string("\r\n") + kSkipQuestion)) << run.dialogs[0].text;
    EXPECT_EQ(run.dialogs[0].title, "Cargar empresas");
    EXPECT_EQ(run.dialogs[0].icon, "error");
    EXPECT_EQ(run.dialogs[1].text, "Se cargaron 2 empresas al catálogo.");
    EXPECT_EQ(CatalogueNames(), (Texts{"Alfa", "Gamma"}));
    // A set, because this test does not sort the grid: it matters which two files are listed, not
    // which row each has.
    std::set<std::string> listed;
    for (const RobotCell& cell : run.cells) listed.insert(cell.text);
    EXPECT_EQ(listed, (std::set<std::string>{"TsleA.md_", "TsleC.md_"}));
  }
}

TEST_F(LoaderProgram, DeletingACataloguedCompanyRemovesItsFileThenItsRowAndAFailedDeleteNeither) {
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  const std::string file = CompanyFolder() + "TsleConocida.md_";
  const std::string record = shots_.path() + "bitacora.txt";
  // The body of "Eliminar" clicked with the real mouse starts the deletion.
  RobotRun run = RunWithRobot(
      kProgram, {"waitwindow", ClickCell(3, kName), MousePress(kEliminar, 1), "answer Yes", "answer Yes", "answer OK", "close"},
      {.arguments = {"/bitacora:" + record}});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  ASSERT_EQ(run.dialogs.size(), 3u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "¿ Deseas eliminar físicamente el archivo seleccionado ?");
  EXPECT_EQ(run.dialogs[1].text, "Archivo seleccionado : " + file +
                                     "\r\nLa empresa Conocida también se removerá de la selección de empresas."
                                     "\r\nEl archivo eliminado no podrá recuperarse ¿ Deseas continuar con la "
                                     "eliminación física del archivo seleccionado ?");
  EXPECT_EQ(run.dialogs[2].text, kNoFiles) << "the rescan finds the folder empty";
  EXPECT_FALSE(PathExists(file));
  EXPECT_TRUE(CatalogueNames().empty());
  const ChangeRecordFile changes = ReadChangeRecord(record);
  ASSERT_EQ(changes.problem, "");
  // The list is compared in order. With the file first, a delete that fails can stop the operation
  // before the row is touched, which the second half of the test checks.
  EXPECT_EQ(changes.Changes(), (Texts{"archivo " + file + ": existía -> eliminado",
                                      "fila del catálogo Conocida (GUID-Conocida): en el catálogo -> removida"}))
      << "the file first, then the row";

  // A file another program holds open (to read and write, as the main program does) cannot be
  // deleted: it stays, and so does its row.
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  {
    // The holder shares reading and writing but not deleting, so Windows refuses the delete with
    // error 32, a sharing violation. The block ends the hold once the run is over.
    LockedFile holder(file, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(holder.held());
    run = Run({"waitwindow", ClickCell(3, kName), Press(kEliminar), "answer Yes", "answer Yes", "answer OK", "close"});
  }
  ASSERT_EQ(run.dialogs.size(), 3u) << run.log;
  // The third dialog is now the error instead of the message about an empty folder, since the file
  // is still there.
  EXPECT_TRUE(run.dialogs[2].text.starts_with("No se pudo eliminar el archivo : " + file + "\r\nError # 32; "))
      << run.dialogs[2].text;
  EXPECT_TRUE(PathExists(file));
  EXPECT_EQ(CatalogueNames(), (Texts{"Conocida"}));
}

TEST_F(LoaderProgram, EnterAtTheClearQuestionChangesNothing) {
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  const std::string record = shots_.path() + "bitacora.txt";
  // waitdialog makes sure the question is open before Enter is typed. The key goes to whichever
  // button is the default one, and this must be No.
  const RobotRun run = RunWithRobot(
      kProgram, {"waitwindow", "command " + kElimEms, "waitdialog", "keyboard Enter", "close"},
      {.arguments = {"/bitacora:" + record}});
  ASSERT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, "¿ Deseas eliminar TODOS los datos de la selección de empresas ?");
  EXPECT_EQ(run.dialogs[0].pressed, "") << "the robot pressed nothing: Enter answered";
  EXPECT_EQ(CatalogueNames(), (Texts{"Conocida"}));
  const std::vector<RecordLine> messages = ReadChangeRecord(record).OfKind("mensaje");
  ASSERT_EQ(messages.size(), 1u);
  // The robot cannot tell which button Enter chose, so the answer is taken from the program's own
  // change record.
  EXPECT_EQ(messages[0].after, "No");
}

TEST_F(LoaderProgram, EveryToolbarCommandRunsFromItsKey) {
  AddCatalogueCompany("TsleConocida.md_", "Conocida");
  AddCompany(CompanyFolder(), "TsleNueva.md_", "Nueva");
  AddCompany(CompanyFolder(), "TsleZeta.md_", "Zeta");
  // The keys follow one state through the run. Three Rights go from column 3 over 4 and 5 to 7,
  // skipping the divider in 6, and Left returns to 5. The rows read Zeta, Nueva, Conocida when
  // sorted descending and the reverse when ascending. The questions come last and are refused, so
  // that Guardar still finds everything in place.
  const RobotRun run = Run({
      "waitwindow", WaitCurrent(3, kName),  // the first company's name is current at start
      "keyboard Right", "keyboard Right", "keyboard Right", WaitCurrent(3, kState),  // over the divider
      "keyboard Left", WaitCurrent(3, kFile), "keyboard Home", WaitCurrent(3, kName),
      "keyboard Ctrl+Shift+D", "keyboard Ctrl+Down", WaitCurrent(4, kName),  // Ord_desc, Siguiente
      ReadCell(3, kName), ReadCell(4, kName), ReadCell(5, kName),
      "keyboard Ctrl+Shift+A", "keyboard Ctrl+End", WaitCurrent(5, kName),  // Ord_as, Ultimo
      ReadCell(3, kName), ReadCell(4, kName), ReadCell(5, kName),
      "keyboard Ctrl+Up", WaitCurrent(4, kName), "keyboard Ctrl+Home", WaitCurrent(3, kName),  // Anterior, Primero
      "keyboard Ctrl+A", "folder cancel",                           // Explorar
      "keyboard Delete", "answer No",                               // Eliminar
      "keyboard Ctrl+Delete", "answer No",                          // Quitar_EMA
      "keyboard Ctrl+Shift+Delete", "answer No",                    // Elim_EMS
      "keyboard Ctrl+G", "answer OK"});                             // Guardar
  // One entry per WaitCurrent step, eight in all, in script order.
  EXPECT_EQ(run.current, (std::vector<std::pair<int, int>>{{3, kName}, {3, kState}, {3, kFile}, {3, kName}, {4, kName},
                                                            {5, kName}, {4, kName}, {3, kName}}));
  Texts names;
  for (const RobotCell& cell : run.cells) names.push_back(cell.text);
  EXPECT_EQ(names, (Texts{"Zeta", "Nueva", "Conocida", "Conocida", "Nueva", "Zeta"}));
  // Ctrl+Home had gone back to row 3 of the ascending order, which is why the question about
  // removing a company names Conocida. Two companies are stored and not three, because Conocida is
  // in the catalogue already.
  EXPECT_EQ(DialogTexts(run),
            (Texts{"Selecciona la carpeta donde se encuentran las empresas.",
                   "¿ Deseas eliminar físicamente el archivo seleccionado ?",
                   "¿ Deseas remover la empresa Conocida de la selección de empresas ?\r\nSu archivo " + CompanyFolder() +
                       "TsleConocida.md_ no se eliminará.",
                   "¿ Deseas eliminar TODOS los datos de la selección de empresas ?",
                   "Se cargaron 2 empresas al catálogo."}));
  EXPECT_EQ(CatalogueNames(), (Texts{"Conocida", "Nueva", "Zeta"}));

  // Escape closes the window as "Salir" does: nothing saved.
  DeleteFileW(Widen(install_.CataloguePath()).c_str());
  // With an empty catalogue the companies in the folder are waiting to be imported, so a save on
  // Escape would leave names behind.
  install_.CreateCatalogue();
  const RobotRun escaped = Run({"waitwindow", "keyboard Escape"});
  EXPECT_EQ(escaped.programExitCode, 0) << escaped.log;
  EXPECT_TRUE(escaped.dialogs.empty()) << escaped.log;
  EXPECT_TRUE(CatalogueNames().empty());
}

TEST_F(LoaderProgram, TabMovesBetweenTheGridAndTheToolbarWhoseButtonsTheKeysPress) {
  AddCompany(CompanyFolder(), "TsleNueva.md_", "Nueva");
  // A waitfocus after each change of focus keeps the next key from reaching the wrong control.
  // Guardar, Explorar and Eliminar are the first three buttons, so one Right from Guardar reaches
  // Explorar and two reach Eliminar. Escape on the toolbar returns to the grid, whereas pressed in
  // the grid it closes the window.
  const RobotRun run = Run({
      "waitwindow", "waitfocus " + kGrid,                                      // the grid first
      "keyboard Tab", "waitfocus " + kToolbar, "keyboard Right", "keyboard Enter",  // Guardar, then Explorar
      "folder cancel", "keyboard Shift+Tab", "waitfocus " + kGrid,
      "keyboard Tab", "waitfocus " + kToolbar, "keyboard Escape", "waitfocus " + kGrid,  // back where it came from
      // Eliminar's menu opened from the keyboard: its first entry.
      "keyboard Tab", "waitfocus " + kToolbar, "keyboard Right", "keyboard Right", "keyboard Down", "keyboard Down",
      "keyboard Enter", "answer No",
      // The focus comes back to the toolbar with the window: Home is its first button, Guardar.
      "waitfocus " + kToolbar, "keyboard Home", "keyboard Enter", "answer OK"});
  // Each text proves that a key reached the intended button: the folder dialog for Explorar, the
  // question about the file for the first entry of Eliminar, the count for Guardar.
  EXPECT_EQ(DialogTexts(run), (Texts{"Selecciona la carpeta donde se encuentran las empresas.",
                                     "¿ Deseas eliminar físicamente el archivo seleccionado ?",
                                     "Se cargaron 1 empresas al catálogo."}));
  EXPECT_EQ(CatalogueNames(), (Texts{"Nueva"}));
}

TEST_F(LoaderProgram, ACutNameShowsWholeInItsTooltipAsDoTheButtonsAndTheirKeys) {
  // Two names as long as the main program keeps them (100 characters) that begin alike, of
  // letters wide enough that the maximised window cannot show them whole.
  const std::string start = "Abarrotes " + std::string(62, 'W');
  // The beginning has 10 + 62 = 72 characters and the names 98 and 99, within the limit of 100.
  // They are alike for the first 82 characters and differ from "Norte" and "Sur" on, so a tooltip
  // that showed a cut text could not tell them apart.
  const std::string first = start + " Sucursal Norte, S.A. C.V.";
  const std::string second = start + " Sucursal Sur, S.A. de C.V.";
  ASSERT_LE(first.size(), 100u);
  ASSERT_LE(second.size(), 100u);
  AddCompany(CompanyFolder(), "TsleNorte.md_", first);
  AddCompany(CompanyFolder(), "TsleSur.md_", second);
  // Four hover steps give four tooltips in this order: the two names, then Guardar and Salir. The
  // cells are read as well, to know which name stands in which row.
  const RobotRun run = Run({"waitwindow", Cell("hovercell", 3, kName), Cell("hovercell", 4, kName),
                            "hoverbutton " + kToolbar + " " + kGuardar, "hoverbutton " + kToolbar + " " + kSalir,
                            ReadCell(3, kName), ReadCell(4, kName), "close"});
  ASSERT_EQ(run.tooltips.size(), 4u) << run.log;
  ASSERT_EQ(run.cells.size(), 2u) << run.log;
  // Each tooltip is compared with the text of its own row, so the test does not depend on the sort
  // order. The set below then makes sure that both full names were seen.
  EXPECT_EQ(run.tooltips[0], run.cells[0].text);
  EXPECT_EQ(run.tooltips[1], run.cells[1].text);
  EXPECT_EQ(std::set<std::string>(run.tooltips.begin(), run.tooltips.begin() + 2), (std::set<std::string>{first, second}));
  EXPECT_EQ(run.tooltips[2], "Guardar Modificaciones realizadas (Ctrl+G)");
  EXPECT_EQ(run.tooltips[3], "Salir (Esc)");
}

}  // namespace
