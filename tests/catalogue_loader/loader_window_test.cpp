// frmEMS_Cargar in this process: its load, the grid's events, the toolbar's commands and the
// Eliminar menu, with the message boxes and the folder dialog answered through their seams.
#include "catalogue_loader/frmEMS_Cargar.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/system_error.h"
#include "base/text.h"
#include "catalogue_loader/catalogue_grid.h"
#include "common/catalogue_connection.h"
#include "common/database_passwords.h"
#include "common/folder_dialog.h"
#include "common/program_entry.h"
#include "common/path_text.h"
#include "db/connection.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "ui/form.h"
#include "ui/message_box.h"
#include "ui/twips.h"

namespace {

using Texts = std::vector<std::string>;

// Expected both as the window's title and as the title of its message boxes, so a change of
// wording has to be made in one place here.
const char* const kCaption = "Selección de Empresa";
// The backgrounds tell the cell states apart: navy behind a ticked import mark, red behind a
// refused one, yellow behind the current cell. The tests compare exact colours, so a slightly
// different shade in the window fails them.
constexpr COLORREF kNavy = RGB(0, 0, 128), kRed = RGB(255, 0, 0), kYellow = RGB(255, 255, 192);

// Fixture that builds the real window in this process and drives it with window messages.
// SendMessageW returns after the window has handled the message, so an expectation on the next
// line already sees the outcome and no message loop is needed.
class LoaderWindow : public LoaderTest {
 protected:
  // The window goes first, while the folders and the catalogue of the base fixture still exist.
  // The folder dialog function is cleared because the tests install lambdas that capture their own
  // locals by reference, and those locals are gone by now.
  void TearDown() override {
    window_.reset();
    SetFolderDialogFunction(nullptr);
    LoaderTest::TearDown();
  }

  // The names are file names and are simply appended to the folder, so the folder must end in a
  // backslash. A file TsleA.md_ gets the company name "Empresa TsleA.md_", which makes the order
  // by company name the same as the order by file name.
  void AddCompanies(const std::vector<std::string>& names, const std::string& folder) {
    for (const std::string& name : names) sample::CreateCompanyFile(folder + name, {.name = "Empresa " + name});
  }
  // Loads the window on the company folder; the messages it showed.
  Texts Open() {
    // The script has no answers and lasts just for this call, so a test that expects later
    // messages sets up its own. Building the window already runs the scan. The new window is
    // finished before the assignment destroys an old one, which is why tests that open several in
    // a loop reset window_ first.
    ScriptedMessageBoxes boxes;
    window_ = std::make_unique<frmEMS_Cargar>(Catalogue(), folders_);
    return boxes.Texts();
  }
  ui::GridModel& grid() { return window_->grid(); }
  int Column(const char* key) { return ColumnWithKey(grid(), key); }
  // A click of the user on a cell of grdEMS, where the grid draws it.
  void ClickCell(int row, int column) {
    // The cell must be scrolled into view, or its area is empty and the click has no target. The
    // ASSERT leaves this helper alone: the test that called it runs on, already marked as failed.
    const RECT area = window_->grdEMS().CellArea(row, column);
    ASSERT_FALSE(IsRectEmpty(&area)) << "cell " << row << ", " << column << " is not shown";
    // The middle of the cell keeps the click off the borders, where a press could start a column
    // drag instead. A cell from 10 to 30 across is clicked at 20.
    const LPARAM point = MAKELPARAM((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    SendMessageW(window_->grdEMS().handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(window_->grdEMS().handle(), WM_LBUTTONUP, 0, point);
  }
  // Goes straight to the grid's window procedure, so the grid needs neither the keyboard focus nor
  // a visible window.
  void PressKey(WPARAM key) { SendMessageW(window_->grdEMS().handle(), WM_KEYDOWN, key, 0); }
  void Command(const char* key) {
    // Imitates the notification a toolbar sends its parent: the command number in the low word and
    // the bar's handle as the sender. It bypasses the bar itself, so a command reaches the window
    // even when its button is disabled; the tests use this to check that such a command does
    // nothing.
    SendMessageW(window_->handle(), WM_COMMAND, MAKEWPARAM(window_->tbarEMS().CommandOf(key), 0),
                 reinterpret_cast<LPARAM>(window_->tbarEMS().handle()));
  }
  bool Enabled(const char* key) { return window_->tbarEMS().IsButtonEnabled(key); }
  // Gives the five states as texts such as "Primero off", so one comparison covers them all and a
  // failure names the button that is wrong.
  Texts NavigationStates() {
    Texts states;
    for (const char* key : {"Guardar", "Primero", "Anterior", "Siguiente", "Ultimo"})
      states.push_back(std::string(key) + (Enabled(key) ? " on" : " off"));
    return states;
  }
  // Makes the window's client area this many pixels, not maximised.
  void SizeClient(int width, int height) {
    RECT outer = {0, 0, width, height};
    // Turns the wanted client size into the outer size that SetWindowPos expects, by adding the
    // borders and the title bar of the window's own styles. FALSE means there is no menu bar to
    // allow for.
    AdjustWindowRectEx(&outer, GetWindowLongW(window_->handle(), GWL_STYLE), FALSE,
                       GetWindowLongW(window_->handle(), GWL_EXSTYLE));
    // Must come before the sizing: restoring a maximised window brings back its earlier normal
    // size, which would overwrite the size set here.
    ShowWindow(window_->handle(), SW_SHOWNORMAL);
    SetWindowPos(window_->handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOMOVE);
  }
  RECT GridPlace() {
    RECT place;
    GetWindowRect(window_->grdEMS().handle(), &place);
    // The grid's rectangle comes in screen coordinates. Mapping it as two points from the screen
    // (nullptr) to the window gives a place that does not depend on where the window stands on the
    // screen.
    MapWindowPoints(nullptr, window_->handle(), reinterpret_cast<POINT*>(&place), 2);
    return place;
  }

  // Owned here so that a test can destroy the window early and open another. After the window has
  // closed, the object still exists and its handle() is null.
  std::unique_ptr<frmEMS_Cargar> window_;
};

TEST_F(LoaderWindow, LoadShowsNewCompaniesTickedAndCatalogueCompaniesAsKnown) {
  // The file and the catalogue entry carry the same identifier and the same path, which makes this
  // company the known one. The three files added below have no catalogue entry.
  sample::CreateCompanyFile(CompanyPath("TsleConocida.md_"), {.name = "Conocida", .guid = "GUID-CONOCIDA"});
  UseCatalogue({.companies = {{"Conocida", "GUID-CONOCIDA", CompanyPath("TsleConocida.md_")}}});
  AddCompanies({"TsleA.md_", "TsleB.md_", "TsleC.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});

  // Three heading rows and four companies: the data rows are 3 to 6.
  ASSERT_EQ(grid().RowCount(), 7);
  const int check = Column("EMS_IMP_CAT1");
  for (int row = 3; row < 7; ++row) {
    const bool known = CellOf(grid(), row, "EMS_ARCH") == "TsleConocida.md_";
    SCOPED_TRACE(CellOf(grid(), row, "EMS_ARCH"));
    // EMS_IMP_CAT0 holds the state behind the mark: 0 for a company already in the catalogue, 1
    // for one to import, 2 for one the user refused. The picture in EMS_IMP_CAT1 and the text in
    // the column after it must agree with that state.
    EXPECT_EQ(CellOf(grid(), row, "EMS_IMP_CAT0"), known ? "0" : "1");
    EXPECT_EQ(CellOf(grid(), row, "EMS_INC_CAT"), known ? "En Catálogo" : "-");
    EXPECT_EQ(grid().Cell(row, check).picture, known ? "" : "Chk_Ok");
    EXPECT_EQ(grid().Cell(row, check).backColour, known ? grid().colours.back : kNavy);
    EXPECT_EQ(grid().Text(row, check + 1), known ? "-" : "Importar Empresa");
  }
  // The length counts UTF-16 units, so the accented letter counts as one and the whole title as
  // 20. An accent widened with the wrong code page could turn into two characters and give 21.
  EXPECT_EQ(GetWindowTextLengthW(window_->handle()), 20);
  wchar_t caption[64] = {};
  GetWindowTextW(window_->handle(), caption, 64);
  EXPECT_EQ(Narrow(caption), kCaption);
  EXPECT_FALSE(window_->busy());
  // The first company's name is the current cell: nothing above it.
  EXPECT_EQ(grid().CurrentRow(), 3);
  EXPECT_EQ(grid().CurrentColumn(), Column("EMS_NOM"));
  EXPECT_EQ(grid().Cell(3, Column("EMS_NOM")).backColour, kYellow);
  EXPECT_EQ(NavigationStates(), (Texts{"Guardar on", "Primero off", "Anterior off", "Siguiente on", "Ultimo on"}));
  // Each entry shows its shortcut key after a tab, as menus do.
  EXPECT_EQ(window_->tbarEMS().MenuTexts("Eliminar"),
            (Texts{"Eliminar Empresa Seleccionada\tSupr",
                   "Remover la empresa seleccionada de la selección de empresas\tCtrl+Supr",
                   "Remover los datos de la \"Selección de Empresas\"\tCtrl+Mayús+Supr"}));
}

// Follows one new company through 1, 2 and back to 1, then clicks where nothing may change: the
// mark of a known company, and other columns of the new one, among them the text right beside the
// mark.
TEST_F(LoaderWindow, ClicksOnTheCheckColumnToggleTheMarkAndNothingElseDoes) {
  sample::CreateCompanyFile(CompanyPath("TsleConocida.md_"), {.name = "Conocida", .guid = "GUID-CONOCIDA"});
  UseCatalogue({.companies = {{"Conocida", "GUID-CONOCIDA", CompanyPath("TsleConocida.md_")}}});
  AddCompanies({"TsleNueva.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  // The rows are looked up by file name, so the test does not depend on the order in which the
  // scan lists the files.
  const int fresh = RowOfFile(grid(), "TsleNueva.md_"), known = RowOfFile(grid(), "TsleConocida.md_");
  const int check = Column("EMS_IMP_CAT1");

  ClickCell(fresh, check);
  EXPECT_EQ(CellOf(grid(), fresh, "EMS_IMP_CAT0"), "2");
  EXPECT_EQ(grid().Cell(fresh, check).picture, "Chk_No");
  EXPECT_EQ(grid().Cell(fresh, check).backColour, kRed);
  EXPECT_EQ(grid().Text(fresh, check + 1), "No Importar");
  EXPECT_EQ(grid().Cell(fresh, check + 1).foreColour, kRed);
  ClickCell(fresh, check);
  EXPECT_EQ(CellOf(grid(), fresh, "EMS_IMP_CAT0"), "1");
  EXPECT_EQ(grid().Cell(fresh, check).picture, "Chk_Ok");
  EXPECT_EQ(grid().Text(fresh, check + 1), "Importar Empresa");

  ClickCell(known, check);
  // State 0 is no part of the toggle: a click neither refuses a known company nor offers it for
  // import again.
  EXPECT_EQ(CellOf(grid(), known, "EMS_IMP_CAT0"), "0");
  EXPECT_EQ(grid().Cell(known, check).picture, "");
  for (const char* other : {"EMS_NOM", "EMS_IMP_CAT2", "EMS_DEC_EJER"}) {
    ClickCell(fresh, Column(other));
    EXPECT_EQ(CellOf(grid(), fresh, "EMS_IMP_CAT0"), "1") << other;
  }
}

TEST_F(LoaderWindow, TheHighlightFollowsTheCurrentCellAndSparesTheMarks) {
  // Two companies, in rows 3 and 4, are enough to see the highlight arrive at one cell and leave
  // the one before. Background and bold are both checked, because both have to be undone when the
  // cell is left.
  AddCompanies({"TsleA.md_", "TsleB.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  const int name = Column("EMS_NOM"), year = Column("EMS_DEC_EJER"), check = Column("EMS_IMP_CAT1");

  ClickCell(3, name);
  EXPECT_EQ(grid().Cell(3, name).backColour, kYellow);
  EXPECT_TRUE(grid().Cell(3, name).bold);
  PressKey(VK_DOWN);  // the keyboard moves it too
  EXPECT_EQ(grid().CurrentRow(), 4);
  EXPECT_EQ(grid().Cell(3, name).backColour, grid().colours.back);
  EXPECT_FALSE(grid().Cell(3, name).bold);
  EXPECT_EQ(grid().Cell(4, name).backColour, kYellow);
  ClickCell(4, year);
  EXPECT_EQ(grid().Cell(4, name).backColour, grid().colours.back);
  EXPECT_EQ(grid().Cell(4, year).backColour, kYellow);
  ClickCell(3, check);  // its own colour stays (red, as the click refused the import)
  EXPECT_EQ(grid().Cell(3, check).backColour, kRed);
  EXPECT_FALSE(grid().Cell(3, check).bold);
  // Moving onto a mark still has to clear the highlight of the cell that was left, although the
  // mark itself takes none.
  EXPECT_EQ(grid().Cell(4, year).backColour, grid().colours.back);
}

TEST_F(LoaderWindow, MovesThroughTheRowsAndSetsTheButtons) {
  AddCompanies({"TsleA.md_", "TsleB.md_", "TsleC.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  // The load already made row 3 current, so this first move starts at its own target. With three
  // companies the rows run from 3 to 5, and the buttons are checked at the top, in the middle and
  // at the bottom.
  Command("Primero");
  EXPECT_EQ(grid().CurrentRow(), 3);
  EXPECT_EQ(NavigationStates(), (Texts{"Guardar on", "Primero off", "Anterior off", "Siguiente on", "Ultimo on"}));
  Command("Primero");  // on the first row: nothing
  EXPECT_EQ(grid().CurrentRow(), 3);
  Command("Siguiente");
  EXPECT_EQ(grid().CurrentRow(), 4);
  EXPECT_EQ(NavigationStates(), (Texts{"Guardar on", "Primero on", "Anterior on", "Siguiente on", "Ultimo on"}));
  Command("Siguiente");  // from the second-to-last row to the last
  EXPECT_EQ(grid().CurrentRow(), 5);
  EXPECT_EQ(NavigationStates(), (Texts{"Guardar on", "Primero on", "Anterior on", "Siguiente off", "Ultimo off"}));
  Command("Anterior");
  EXPECT_EQ(grid().CurrentRow(), 4);
  Command("Ultimo");
  EXPECT_EQ(grid().CurrentRow(), 5);
}

TEST_F(LoaderWindow, WithoutCompaniesTheMovesAreDisabledAndSavingOnlyBeeps) {
  ScriptedMessageBoxes boxes;
  // Built here and not through Open, because the script has to outlive the load: the same box list
  // then shows that saving adds no message to the one the empty folder caused.
  window_ = std::make_unique<frmEMS_Cargar>(Catalogue(), folders_);
  EXPECT_EQ(boxes.shown().size(), 1u) << "the no-files message";
  EXPECT_EQ(grid().RowCount(), 3);
  EXPECT_NE(window_->handle(), nullptr);
  EXPECT_EQ(NavigationStates(), (Texts{"Guardar on", "Primero off", "Anterior off", "Siguiente off", "Ultimo off"}));
  // Guardar stays enabled with no company listed, so the command has to cope with an empty grid.
  // The window, its catalogue connection and the number of messages must all be as before.
  Command("Guardar");
  EXPECT_NE(window_->handle(), nullptr) << "the window stays open";
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_NE(CatalogueConnection(), nullptr);
}

TEST_F(LoaderWindow, GoToRowScrollsTheRowIntoView) {
  std::vector<std::string> names;
  // The letters A to T give 20 files, so the data rows are 3 to 22, far more than the small window
  // below can show at once.
  for (char letter = 'A'; letter <= 'T'; ++letter) names.push_back(std::string("Tsle") + letter + ".md_");
  AddCompanies(names, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  SizeClient(600, 200);  // room for a few rows only
  // Read after the resize, since the height decides which rows count as visible. The window keeps
  // this size for the rest of the test, so one reading is enough.
  const double height = window_->grdEMS().ViewHeight();
  window_->GoToRow(3);
  EXPECT_EQ(grid().TopRow(), 3);

  window_->GoToRow(20);
  EXPECT_TRUE(grid().RowIsVisible(20, height));
  EXPECT_GT(grid().TopRow(), 3);
  EXPECT_TRUE(grid().RowIsVisible(21, height)) << "the row comes in near the bottom, not at the top";
  window_->GoToRow(22);  // the last row: the top row goes no further than the rows allow
  EXPECT_TRUE(grid().RowIsVisible(22, height));
  window_->GoToRow(5);  // above the top row: it becomes the top row
  EXPECT_EQ(grid().TopRow(), 5);
  EXPECT_EQ(grid().CurrentRow(), 5);
}

TEST_F(LoaderWindow, TheGridKeepsItsMarginsAsTheWindowResizes) {
  Open();  // on an empty folder
  SizeClient(700, 400);
  // In twips: 100 left and right of the grid, 800 above it and 50 below. With 15 twips to a pixel,
  // 700 by 400 pixels are 10500 by 6000 twips, which leaves the grid 10300 by 5150. Position and
  // size are converted separately and then added, because converting their sum could round to a
  // different pixel.
  const RECT expected = {ui::TwipsToPixelsX(100), ui::TwipsToPixelsY(800),
                         ui::TwipsToPixelsX(100) + ui::TwipsToPixelsX(700 * ui::TwipsPerPixelX() - 200),
                         ui::TwipsToPixelsY(800) + ui::TwipsToPixelsY(400 * ui::TwipsPerPixelY() - 850)};
  RECT place = GridPlace();
  EXPECT_EQ(place.left, expected.left);
  EXPECT_EQ(place.top, expected.top);
  EXPECT_EQ(place.right, expected.right);
  EXPECT_EQ(place.bottom, expected.bottom);
  // A minimised window has next to no client area. A resize that followed it would shrink the grid
  // to nothing, so the width must still be the one from before.
  ShowWindow(window_->handle(), SW_MINIMIZE);
  place = GridPlace();
  EXPECT_EQ(place.right - place.left, expected.right - expected.left) << "minimising changes nothing";
}

TEST_F(LoaderWindow, ExplorarScansTheChosenFolderOrChangesNothingWhenCancelled) {
  AddCompanies({"TsleA.md_"}, CompanyFolder());
  AddCompanies({"TsleOtra.md_", "TslrERespaldo.md_"}, elsewhere_.path());
  ASSERT_EQ(Open(), Texts{});
  std::vector<std::string> starts;
  // Captured by reference, so changing it changes what the dialog returns next. Empty at first, it
  // stands for a cancelled dialog.
  std::string answer;
  SetFolderDialogFunction([&](HWND owner, const std::string& title, const std::string& start) {
    EXPECT_EQ(owner, window_->handle());
    EXPECT_EQ(title, "Selecciona la carpeta donde se encuentran las empresas.");
    starts.push_back(start);
    return answer;
  });

  Command("Explorar");
  EXPECT_EQ(window_->folders().scan, CompanyFolder());
  EXPECT_EQ(ColumnOf(grid(), "EMS_ARCH"), (Texts{"TsleA.md_"}));

  // The dialog gives the folder without its last backslash, while folders().scan must end up with
  // one, since file names are appended to it.
  answer = RemoveTrailingBackslash(elsewhere_.path());
  Command("Explorar");
  EXPECT_EQ(window_->folders().scan, elsewhere_.path());
  EXPECT_EQ(ColumnOf(grid(), "EMS_ARCH"), (Texts{"TsleOtra.md_", "TslrERespaldo.md_"}));
  EXPECT_EQ(ColumnOf(grid(), "EMS_IMP_CAT2"), (Texts{"Importar Empresa", "Importar Empresa"}));
  // Both dialogs start at the company folder: the first was cancelled and so changed nothing, and
  // the second received its start before its own answer was applied. The start is passed without
  // the trailing backslash.
  EXPECT_EQ(starts, (Texts{RemoveTrailingBackslash(CompanyFolder()), RemoveTrailingBackslash(CompanyFolder())}));
  EXPECT_FALSE(window_->busy());
}

TEST_F(LoaderWindow, AnAbandonedScanStillLeavesAWorkingWindow) {
  AddCompanies({"TsleA.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  WriteWholeFile(elsewhere_.path() + "TsleRota.md_", "no es una base de datos");
  SetFolderDialogFunction([&](HWND, const std::string&, const std::string&) { return elsewhere_.path(); });
  // The scan asks about the file that is no database, and No abandons it. What remains are the
  // three heading rows: TsleA.md_ from the earlier scan is gone as well.
  ScriptedMessageBoxes boxes({IDNO});
  Command("Explorar");
  EXPECT_EQ(grid().RowCount(), 3);
  EXPECT_FALSE(window_->busy());
  EXPECT_NE(window_->handle(), nullptr);
}

// A scan that cannot open the catalogue reads nothing: the list shown stays, marks and all.
TEST_F(LoaderWindow, AnExplorarWhoseCatalogueDoesNotOpenKeepsTheListShown) {
  AddCompanies({"TsleA.md_", "TsleB.md_"}, CompanyFolder());
  AddCompanies({"TsleOtra.md_"}, elsewhere_.path());
  ASSERT_EQ(Open(), Texts{});
  // A copy of the list, taken before the failing command, to compare with afterwards.
  const Texts listed = ColumnOf(grid(), "EMS_ARCH");
  ClickCell(kHeadingRows, Column("EMS_IMP_CAT1"));  // the first company unticked
  ASSERT_EQ(CellOf(grid(), kHeadingRows, "EMS_IMP_CAT0"), "2");
  // The table goes after the window has loaded, so the first scan succeeds and the one started by
  // Explorar fails on opening the catalogue.
  RunOnCatalogue(install_.CataloguePath(), "DROP TABLE Empresas");
  SetFolderDialogFunction([&](HWND, const std::string&, const std::string&) { return elsewhere_.path(); });
  ScriptedMessageBoxes boxes;
  Command("Explorar");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.starts_with("Error al abrir la base de datos de la seleccion de empresas\r\n"
                                                "Error # "))
      << boxes.shown()[0].text;
  EXPECT_EQ(ColumnOf(grid(), "EMS_ARCH"), listed);
  // The unticked first row is the proof that the list was kept: a fresh scan would have marked
  // both companies 1 again.
  EXPECT_EQ(ColumnOf(grid(), "EMS_IMP_CAT0"), (Texts{"2", "1"}));
  EXPECT_EQ(grid().Cell(kHeadingRows, Column("EMS_IMP_CAT1")).picture, "Chk_No");
  EXPECT_EQ(grid().Cell(kHeadingRows + 1, Column("EMS_IMP_CAT1")).picture, "Chk_Ok");
  EXPECT_FALSE(window_->busy());
}

TEST_F(LoaderWindow, CommandsAndClosingWaitWhileTheGridIsRebuilt) {
  AddCompanies({"TsleA.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  WriteWholeFile(elsewhere_.path() + "TsleRota.md_", "no es una base de datos");
  AddCompanies({"TsleBuena.md_"}, elsewhere_.path());
  SetFolderDialogFunction([&](HWND, const std::string&, const std::string&) { return elsewhere_.path(); });
  // While the scan asks about the broken file, the user saves and closes the window.
  std::vector<std::string> asked;
  // Runs inside the Explorar command, while the scan waits for its answer, so both messages sent
  // from here arrive in the middle of the rebuild. The window has to ignore the save and remember
  // the close. IDYES skips the broken file and lets the scan go on to TsleBuena.md_.
  ui::SetMessageBoxFunction([&](HWND, const std::string& text, const std::string&, UINT) {
    asked.push_back(text);
    Command("Guardar");
    SendMessageW(window_->handle(), WM_CLOSE, 0, 0);
    return IDYES;
  });
  Command("Explorar");
  // Taken out before the assertions, as an ASSERT may leave the test at once and the lambda refers
  // to locals that would then be gone.
  ui::SetMessageBoxFunction(nullptr);
  // A save would have shown its count through the same function and added a second text, so one
  // text means that the scan's question was the only message.
  ASSERT_EQ(asked.size(), 1u) << "nothing was saved while the scan ran";
  EXPECT_TRUE(CatalogueRows().empty());
  EXPECT_EQ(window_->handle(), nullptr) << "the close came once the scan was over";
  EXPECT_EQ(CatalogueConnection(), nullptr);
}

TEST_F(LoaderWindow, SavingStoresTheMarkedRowsAndClosesTheWindow) {
  AddCompanies({"TsleA.md_", "TsleB.md_"}, elsewhere_.path());
  // The files are scanned outside the company folder, yet the location expected in the catalogue
  // below is inside it: what is stored is the company's place in the company folder, not the place
  // where the scan found it.
  folders_.scan = elsewhere_.path();
  ASSERT_EQ(Open(), Texts{});
  // Unticks the second company. The count of 1 and the single catalogue row then show that a
  // refused company is left out.
  ClickCell(RowOfFile(grid(), "TsleB.md_"), Column("EMS_IMP_CAT1"));
  ScriptedMessageBoxes boxes;
  Command("Guardar");
  EXPECT_EQ(boxes.Texts(), (Texts{"Se cargaron 1 empresas al catálogo."}));
  ASSERT_EQ(CatalogueRows().size(), 1u);
  EXPECT_EQ(CatalogueRows()[0].location, CompanyPath("TsleA.md_"));
  EXPECT_EQ(window_->handle(), nullptr);
  EXPECT_EQ(CatalogueConnection(), nullptr) << "the unload closed the catalogue";
}

TEST_F(LoaderWindow, SortingMovesWholeRowsByTheCurrentColumn) {
  // Alfa alone is known to the catalogue, so its state 0 and its empty mark can be followed as the
  // rows change places.
  sample::CreateCompanyFile(CompanyPath("TsleB.md_"), {.name = "Beta"});
  sample::CreateCompanyFile(CompanyPath("TsleA.md_"), {.name = "Alfa", .guid = "GUID-ALFA"});
  sample::CreateCompanyFile(CompanyPath("TsleC.md_"), {.name = "Gamma"});
  UseCatalogue({.companies = {{"Alfa", "GUID-ALFA", CompanyPath("TsleA.md_")}}});
  ASSERT_EQ(Open(), Texts{});
  ClickCell(3, Column("EMS_NOM"));
  Command("Ord_desc");
  EXPECT_EQ(ColumnOf(grid(), "EMS_NOM"), (Texts{"Gamma", "Beta", "Alfa"}));
  // Sorted downwards by name, Alfa goes from row 3 to row 5 and takes its 0 along. If the sort
  // moved just the name column, this would still read 0, 1, 1.
  EXPECT_EQ(ColumnOf(grid(), "EMS_IMP_CAT0"), (Texts{"1", "1", "0"}));
  EXPECT_EQ(grid().Cell(5, Column("EMS_IMP_CAT1")).picture, "") << "the marks move with their rows";
  Command("Ord_as");
  EXPECT_EQ(ColumnOf(grid(), "EMS_NOM"), (Texts{"Alfa", "Beta", "Gamma"}));
  EXPECT_EQ(grid().Cell(4, Column("EMS_IMP_CAT1")).picture, "Chk_Ok");
}

TEST_F(LoaderWindow, DeletingAFileAsksTwiceThenRemovesItAndRescans) {
  AddCompanies({"TsleA.md_", "TsleB.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  const int row = RowOfFile(grid(), "TsleA.md_");
  ClickCell(row, Column("EMS_NOM"));

  // One Yes for each question. The second question names the full path, so the user sees which
  // file is about to go.
  ScriptedMessageBoxes boxes({IDYES, IDYES});
  Command("Elim_EMA");
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "¿ Deseas eliminar físicamente el archivo seleccionado ?");
  EXPECT_EQ(boxes.shown()[1].text, "Archivo seleccionado : " + CompanyPath("TsleA.md_") +
                                       "\r\nEl archivo eliminado no podrá recuperarse ¿ Deseas continuar con la "
                                       "eliminación física del archivo seleccionado ?");
  for (const ShownMessage& shown : boxes.shown()) {
    EXPECT_EQ(shown.title, kCaption);
    // MB_DEFBUTTON2 makes No the preselected button, so pressing Enter without reading deletes
    // nothing.
    EXPECT_EQ(shown.flags, static_cast<UINT>(MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2));
  }
  EXPECT_FALSE(PathExists(CompanyPath("TsleA.md_")));
  EXPECT_EQ(ColumnOf(grid(), "EMS_ARCH"), (Texts{"TsleB.md_"}));
}

// One case of a deletion: how the file is prepared and whether it may go. Read-only and hidden
// files are expected to go; a file that another holder has open is not.
struct DeletedFile {
  const char* name;
  // Zero means no special attributes. Windows has a value of its own for that,
  // FILE_ATTRIBUTE_NORMAL, which is what the loop passes to it instead.
  DWORD attributes;
  bool held;  // another program has it open, without sharing
  bool deleted;
};

TEST_F(LoaderWindow, ADeleteThatFailsSaysSoAndTheFileStaysListed) {
  const DeletedFile cases[] = {
      {"a file nobody uses", 0, false, true},
      {"a read-only hidden file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, false, true},
      {"a file in use", 0, true, false},
      {"a read-only file in use", FILE_ATTRIBUTE_READONLY, true, false},
  };
  for (const DeletedFile& c : cases) {
    SCOPED_TRACE(c.name);
    AddCompanies({"TsleA.md_", "TsleB.md_"}, CompanyFolder());
    UseCatalogue({});  // the last window closed it
    ASSERT_EQ(Open(), Texts{});
    const std::string path = CompanyPath("TsleA.md_");
    ClickCell(RowOfFile(grid(), "TsleA.md_"), Column("EMS_NOM"));
    ASSERT_TRUE(SetFileAttributesW(Widen(path).c_str(), c.attributes ? c.attributes : FILE_ATTRIBUTE_NORMAL));
    {
      // Lives in the inner block, so the file is held through the deletion and the rescan and
      // released before the checks below read its attributes and the next case removes the folder.
      std::optional<LockedFile> holder;
      if (c.held) holder.emplace(path);
      // Held, the file also does not open for the rescan: its question is answered Yes (skip it).
      ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
      Command("Elim_EMA");
      // A successful deletion shows its two questions. A held file adds two more boxes: the report
      // of the failure and the rescan's question about a file it cannot open.
      ASSERT_EQ(boxes.shown().size(), c.deleted ? 2u : 4u);
      EXPECT_EQ(boxes.Unused(), c.deleted ? 1u : 0u);
      if (!c.deleted) {
        const ShownMessage& report = boxes.shown()[2];
        EXPECT_EQ(report.text, "No se pudo eliminar el archivo : " + path + "\r\nError # 32; " +
                                   SystemMessageText(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(report.title, kCaption);
        EXPECT_EQ(report.flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_EQ(report.owner, window_->handle());
        EXPECT_TRUE(boxes.shown()[3].text.starts_with("Error al abrir el archivo : " + path)) << "the rescan's question";
      }
    }
    EXPECT_EQ(PathExists(path), !c.deleted);
    if (!c.deleted) {
      // A read-only file in use is the telling case: whatever the deletion does to the read-only
      // attribute on its way, the attribute must be back once the deletion has failed.
      EXPECT_EQ(AttributesOf(path), static_cast<int>(c.attributes)) << "its attributes stay";
    }
    // The same list for both outcomes: a deleted file is gone, and a held one was skipped when the
    // rescan asked about it.
    EXPECT_EQ(ColumnOf(grid(), "EMS_ARCH"), Texts{"TsleB.md_"}) << "the grid was scanned again";
    // The window goes before the folder is emptied, and the folder is made again so that the next
    // case can create the same two files in it.
    window_.reset();
    RemoveTree(CompanyFolder());
    MakeFolder(CompanyFolder());
  }
}

TEST_F(LoaderWindow, ANoOrNoCompanyRowKeepsEveryFile) {
  AddCompanies({"TsleA.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  ClickCell(3, Column("EMS_NOM"));
  struct Case {
    const char* name;
    std::vector<int> answers;
    size_t asked;
  } cases[] = {{"no at first", {IDNO}, 1}, {"no at the second question", {IDYES, IDNO}, 2}};
  for (const Case& c : cases) {
    // The script ends with each turn of the loop, so the second case starts with a fresh list of
    // shown boxes and its own answers.
    ScriptedMessageBoxes boxes(c.answers);
    Command("Eliminar");  // the button itself is the first entry of its menu
    EXPECT_EQ(boxes.shown().size(), c.asked) << c.name;
    EXPECT_TRUE(PathExists(CompanyPath("TsleA.md_"))) << c.name;
  }
  // A current cell in the headings names no file (its texts are no path).
  grid().SetCurrentRow(1);
  ScriptedMessageBoxes boxes({IDYES});
  Command("Elim_EMA");
  // The first question comes before the row is looked at. So even with a heading row current the
  // user is asked once, and the missing file is reported after the Yes.
  EXPECT_EQ(boxes.Texts(), (Texts{"¿ Deseas eliminar físicamente el archivo seleccionado ?",
                                  "No se puede localizar el nombre del archivo"}));
  EXPECT_EQ(boxes.shown()[1].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

TEST_F(LoaderWindow, ClearingTheCatalogueMarksEveryCompanyForImport) {
  sample::CreateCompanyFile(CompanyPath("TsleConocida.md_"), {.name = "Conocida", .guid = "GUID-CONOCIDA"});
  UseCatalogue({.companies = {{"Conocida", "GUID-CONOCIDA", CompanyPath("TsleConocida.md_")}}});
  ASSERT_EQ(Open(), Texts{});
  {
    // The inner block takes this script down before the next one is set up, so the two answers
    // cannot mix.
    ScriptedMessageBoxes boxes({IDNO});
    Command("Elim_EMS");
    EXPECT_EQ(boxes.Texts(), (Texts{"¿ Deseas eliminar TODOS los datos de la selección de empresas ?"}));
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2)) << "No preselected";
    EXPECT_EQ(CatalogueRows().size(), 1u);
  }
  ScriptedMessageBoxes boxes({IDYES});
  Command("Elim_EMS");
  EXPECT_TRUE(CatalogueRows().empty());
  // The file was left alone and the grid scanned again: the company that was known, state 0, now
  // counts as new and is marked for import.
  EXPECT_EQ(ColumnOf(grid(), "EMS_IMP_CAT0"), (Texts{"1"}));
  EXPECT_EQ(ColumnOf(grid(), "EMS_IMP_CAT2"), (Texts{"Importar Empresa"}));
}

// Two companies in the catalogue (a third row names a file elsewhere) and one that is not.
class RemovingACompany : public LoaderWindow {
 protected:
  // Alfa and Beta are both on disk and in the catalogue, Nueva is on disk alone, and Gamma is in
  // the catalogue alone. Gamma therefore has no row in the grid, and its entry shows whether a
  // removal touches more than it should. If the ASSERT fails here, the test body is not run.
  void SetUp() override {
    LoaderWindow::SetUp();
    sample::CreateCompanyFile(CompanyPath("TsleAlfa.md_"), {.name = "Alfa", .guid = "GUID-ALFA"});
    sample::CreateCompanyFile(CompanyPath("TsleBeta.md_"), {.name = "Beta", .guid = "GUID-BETA"});
    sample::CreateCompanyFile(CompanyPath("TsleNueva.md_"), {.name = "Nueva", .guid = "GUID-NUEVA"});
    UseCatalogue({.companies = {{"Alfa", "GUID-ALFA", CompanyPath("TsleAlfa.md_")},
                                {"Beta", "GUID-BETA", CompanyPath("TsleBeta.md_")},
                                {"Gamma", "GUID-GAMMA", "C:\\Otra\\TsleGamma.md_"}}});
    ASSERT_EQ(Open(), Texts{});
  }
  // Clicks the name and not the mark, so the row becomes current without changing its import
  // state.
  void Select(const char* file) { ClickCell(RowOfFile(grid(), file), Column("EMS_NOM")); }
  Texts CatalogueNames() {
    Texts names;
    for (const CatalogueRow& row : CatalogueRows()) names.push_back(row.name);
    return names;
  }
  // The question names both the company and its file, so the tests can check that the right row
  // was picked and that the user is told the file stays.
  static std::string Question(const std::string& company, const std::string& file) {
    return "¿ Deseas remover la empresa " + company + " de la selección de empresas ?\r\nSu archivo " + file +
           " no se eliminará.";
  }
};

TEST_F(RemovingACompany, YesRemovesItsCatalogueRowAndKeepsItsFile) {
  // The whole content is read before the removal, to be compared byte for byte afterwards.
  const std::string file = ReadWholeFile(CompanyPath("TsleBeta.md_"));
  Select("TsleBeta.md_");
  {
    ScriptedMessageBoxes boxes({IDNO});
    Command("Quitar_EMA");
    ASSERT_EQ(boxes.Texts(), Texts{Question("Beta", CompanyPath("TsleBeta.md_"))});
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2)) << "No preselected";
    EXPECT_EQ(boxes.shown()[0].title, kCaption);
    EXPECT_EQ(boxes.shown()[0].owner, window_->handle());
    EXPECT_EQ(CatalogueNames(), (Texts{"Alfa", "Beta", "Gamma"}));
  }
  ScriptedMessageBoxes boxes({IDYES});
  Command("Quitar_EMA");
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(CatalogueNames(), (Texts{"Alfa", "Gamma"}));
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both binary files in full when they
  // differ.
  EXPECT_TRUE(ReadWholeFile(CompanyPath("TsleBeta.md_")) == file) << "the company's file stays as it was";
  // Scanned again: the company is now one to import.
  const int row = RowOfFile(grid(), "TsleBeta.md_");
  // With its catalogue entry gone, Beta turns from known into new, while Alfa beside it must stay
  // known.
  EXPECT_EQ(CellOf(grid(), row, "EMS_INC_CAT"), "-");
  EXPECT_EQ(CellOf(grid(), row, "EMS_IMP_CAT0"), "1");
  EXPECT_EQ(CellOf(grid(), RowOfFile(grid(), "TsleAlfa.md_"), "EMS_INC_CAT"), "En Catálogo");
}

TEST_F(RemovingACompany, ACompanyNotInTheCatalogueIsSaidSoAndNothingChanges) {
  struct Case {
    const char* name;
    // Run at the start of its case and not when the table is built, so each selection is in place
    // just before its own command.
    std::function<void()> before;  // the row made current
    std::string message;
  };
  const Case cases[] = {
      {"a company the catalogue does not know", [&] { Select("TsleNueva.md_"); },
       "La empresa Nueva no se encuentra en la selección de empresas."},
      {"no company row", [&] { grid().SetCurrentRow(1); }, "No se puede localizar la empresa seleccionada"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    // No answers are scripted: in both cases the window must report at once, without asking first
    // whether to remove anything.
    ScriptedMessageBoxes boxes;
    Command("Quitar_EMA");
    ASSERT_EQ(boxes.Texts(), Texts{c.message});
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(CatalogueNames(), (Texts{"Alfa", "Beta", "Gamma"}));
  }
}

TEST_F(RemovingACompany, ARowGoneSinceTheScanOrACatalogueThatRefusesIsReported) {
  Select("TsleAlfa.md_");
  {
    // Another loader removed the company since this window's scan.
    db::Connection other;
    // A second connection to the same file, while the window keeps its own open. It closes at the
    // end of the block, before the window's command runs.
    other.Open(JetConnectionText(install_.CataloguePath(), CatalogueDatabasePassword()), 30);
    other.Execute("DELETE * FROM Empresas WHERE NomEmpresa = 'Alfa'");
  }
  {
    ScriptedMessageBoxes boxes({IDYES});
    Command("Quitar_EMA");
    // The question still comes, since the window goes by what it scanned. The missing row shows up
    // when the removal is tried, and the grid is then scanned again.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "La empresa Alfa ya no se encuentra en la selección de empresas.");
    EXPECT_EQ(CatalogueNames(), (Texts{"Beta", "Gamma"}));
    EXPECT_EQ(CellOf(grid(), RowOfFile(grid(), "TsleAlfa.md_"), "EMS_INC_CAT"), "-") << "scanned again";
  }

  // From here on the catalogue refuses deletions, so the Yes for Beta fails and its row has to
  // stay.
  RefuseCatalogueDeletes(install_.CataloguePath());
  Select("TsleBeta.md_");
  ScriptedMessageBoxes refused({IDYES});
  Command("Quitar_EMA");
  ASSERT_EQ(refused.shown().size(), 2u);
  // Just the beginning is compared, because the error number and its text after it come from the
  // database engine.
  EXPECT_TRUE(refused.shown()[1].text.starts_with(
      "No se pudo remover la empresa Beta de la selección de empresas\r\nError # "))
      << refused.shown()[1].text;
  EXPECT_EQ(refused.shown()[1].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(CatalogueNames(), (Texts{"Beta", "Gamma"}));
}

// Elim_EMA on a company the catalogue names by its file: both go, the file first.
TEST_F(RemovingACompany, DeletingACataloguedFileAlsoRemovesTheRowsThatNameIt) {
  // A second row names the same file, spelt in capitals; a backup elsewhere has Beta's identifier.
  RunOnCatalogue(install_.CataloguePath(),
                 "INSERT INTO Empresas (NomEmpresa, GUID_EMS, Ubicacion) VALUES ('Beta bis', 'GUID-BETA-2', '" +
                     ToUpper(CompanyPath("TsleBeta.md_")) + "')");
  Select("TsleBeta.md_");
  ScriptedMessageBoxes boxes({IDYES, IDYES});
  Command("Elim_EMA");
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "¿ Deseas eliminar físicamente el archivo seleccionado ?") << "names no file";
  // The second question lists each company whose row goes with the file. Beta bis has another
  // identifier and the path in capitals, so it can be found only by comparing paths without regard
  // to case.
  EXPECT_EQ(boxes.shown()[1].text,
            "Archivo seleccionado : " + CompanyPath("TsleBeta.md_") +
                "\r\nLa empresa Beta también se removerá de la selección de empresas."
                "\r\nLa empresa Beta bis también se removerá de la selección de empresas."
                "\r\nEl archivo eliminado no podrá recuperarse ¿ Deseas continuar con la eliminación física del "
                "archivo seleccionado ?");
  for (const ShownMessage& shown : boxes.shown())
    EXPECT_EQ(shown.flags, static_cast<UINT>(MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2)) << shown.text;
  EXPECT_FALSE(PathExists(CompanyPath("TsleBeta.md_")));
  // Both rows that named the file are gone. Gamma, whose file lies elsewhere, stays.
  EXPECT_EQ(CatalogueNames(), (Texts{"Alfa", "Gamma"}));
  EXPECT_EQ(ColumnOf(grid(), "EMS_ARCH"), (Texts{"TsleAlfa.md_", "TsleNueva.md_"})) << "scanned again";
}

TEST_F(RemovingACompany, ADeleteThatFailsOrIsRefusedRemovesNeitherFileNorRow) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool held;
    size_t shown;
  } cases[] = {
      {"No at the second question", {IDYES, IDNO}, false, 2},
      {"a file in use", {IDYES, IDYES, IDOK, IDYES}, true, 4},
  };
  // The held file has to come last: its rescan skips the file, and Select would then find no row
  // for it in a further case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select("TsleBeta.md_");
    std::optional<LockedFile> holder;
    if (c.held) holder.emplace(CompanyPath("TsleBeta.md_"));
    ScriptedMessageBoxes boxes(c.answers);
    Command("Elim_EMA");
    ASSERT_EQ(boxes.shown().size(), c.shown);
    if (c.held) {
      EXPECT_TRUE(boxes.shown()[2].text.starts_with("No se pudo eliminar el archivo : " + CompanyPath("TsleBeta.md_")))
          << boxes.shown()[2].text;
    }
    // Released after the command, so that the lock lasts through the failed deletion and the
    // rescan that follows it.
    holder.reset();
    EXPECT_TRUE(PathExists(CompanyPath("TsleBeta.md_")));
    EXPECT_EQ(CatalogueNames(), (Texts{"Alfa", "Beta", "Gamma"}));
  }
}

TEST_F(RemovingACompany, ABackupWithACataloguedIdentifierLeavesTheCatalogueAlone) {
  // The catalogue names Alfa's file in the company folder, not this copy of it.
  ASSERT_TRUE(CopyFileW(Widen(CompanyPath("TsleAlfa.md_")).c_str(), Widen(elsewhere_.path() + "TslrEAlfa.md_").c_str(),
                        TRUE));
  SetFolderDialogFunction([&](HWND, const std::string&, const std::string&) { return elsewhere_.path(); });
  Command("Explorar");
  // The copy carries Alfa's identifier, and the grid shows it as known on that ground although the
  // catalogue names another path. Deleting must go by the path, or it would remove the entry of a
  // company whose file still exists.
  ASSERT_EQ(CellOf(grid(), RowOfFile(grid(), "TslrEAlfa.md_"), "EMS_INC_CAT"), "En Catálogo");
  Select("TslrEAlfa.md_");
  ScriptedMessageBoxes boxes({IDYES, IDYES, IDOK});
  Command("Elim_EMA");
  // At least two, not exactly two: the copy was the one file in the folder, and a scan that finds
  // no companies can bring a message of its own.
  ASSERT_GE(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, "Archivo seleccionado : " + elsewhere_.path() +
                                       "TslrEAlfa.md_\r\nEl archivo eliminado no podrá recuperarse ¿ Deseas continuar "
                                       "con la eliminación física del archivo seleccionado ?");
  EXPECT_FALSE(PathExists(elsewhere_.path() + "TslrEAlfa.md_"));
  // Alfa keeps its row, because that row names the file in the company folder and not the deleted
  // copy.
  EXPECT_EQ(CatalogueNames(), (Texts{"Alfa", "Beta", "Gamma"}));
}

TEST_F(LoaderWindow, ACommandThatFailsUnexpectedlyEndsTheProgramOverItsWindow) {
  AddCompanies({"TsleA.md_"}, elsewhere_.path());
  struct Case {
    const char* name;
    std::function<void()> command;
  };
  const Case cases[] = {
      {"Guardar", [&] { Command("Guardar"); }},
      {"a click on a check box of the grid", [&] { ClickCell(3, Column("EMS_IMP_CAT1")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseCatalogue({});  // the last window closed it
    folders_.scan = elsewhere_.path();
    ScriptedMessageBoxes boxes;
    HWND window = nullptr;
    // The window is opened and used inside RunProgram, as in the real program, because the
    // handling of an unexpected error is what is under test: one message over the window, then the
    // end.
    RunProgram([&] {
      window_ = std::make_unique<frmEMS_Cargar>(Catalogue(), folders_);
      window_->Show();
      // Kept for the comparison below, since handle() is null once the error has closed the
      // window.
      window = window_->handle();
      // Set after the load, so the fault strikes the command and not the building of the window.
      ui::SetCommandFault([] { throw std::runtime_error("falla"); });
      c.command();
      ui::SetCommandFault(nullptr);
    });
    // Cleared here too, since the body may be left before its own reset runs, and a fault still
    // set would strike the next case.
    ui::SetCommandFault(nullptr);
    ASSERT_EQ(boxes.Texts(), Texts{"Ocurrió un error inesperado y el programa terminará.\r\nError # 5; falla"});
    EXPECT_EQ(boxes.shown()[0].owner, window);
    EXPECT_EQ(window_->handle(), nullptr) << "the window closed";
    EXPECT_EQ(CatalogueConnection(), nullptr) << "and with it the catalogue";
    // The fault comes before the command has done any of its work: no row is stored and no file
    // appears in the company folder.
    EXPECT_TRUE(CatalogueRows().empty());
    EXPECT_FALSE(PathExists(CompanyPath("TsleA.md_")));
    window_.reset();
  }
}

TEST_F(LoaderWindow, ItsMessagesBelongToTheWindowWhoeverShowsThem) {
  AddCompanies({"TsleA.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  window_->Show();
  const HWND window = window_->handle();
  // One answer, for the window's own question. No keeps the catalogue as it is, so the save after
  // it still has its one marked company to count.
  ScriptedMessageBoxes boxes({IDNO});
  Command("Elim_EMS");  // the window's own question
  Command("Guardar");   // the count, which the catalogue writer shows
  ASSERT_EQ(boxes.Texts(), (Texts{"¿ Deseas eliminar TODOS los datos de la selección de empresas ?",
                                  "Se cargaron 1 empresas al catálogo."}));
  for (const ShownMessage& shown : boxes.shown()) EXPECT_EQ(shown.owner, window) << shown.text;
}

struct Rebuild {
  const char* name;
  bool brokenFile;  // the folder Explorar chooses holds a file that does not open (answered No)
};

TEST_F(LoaderWindow, EveryRebuildOfTheGridSetsTheToolbar) {
  AddCompanies({"TsleA.md_", "TsleB.md_", "TsleC.md_"}, CompanyFolder());
  const Rebuild cases[] = {
      {"Explorar on a folder without companies", false},
      {"Explorar abandoned at a file that does not open", true},
  };
  for (const Rebuild& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case. It outlives the window, which is reset at the end of the loop
    // body, before the folder is removed.
    TempFolder chosen;
    if (c.brokenFile) WriteWholeFile(chosen.path() + "TsleRota.md_", "no es una base de datos");
    UseCatalogue({});  // the last window closed it
    folders_.scan = CompanyFolder();
    ASSERT_EQ(Open(), Texts{});
    // The starting point has to have moves switched on. With three companies listed, Siguiente and
    // Ultimo are on, so finding them off later shows that the rebuild set them.
    ASSERT_EQ(NavigationStates(), (Texts{"Guardar on", "Primero off", "Anterior off", "Siguiente on", "Ultimo on"}));
    SetFolderDialogFunction([&](HWND, const std::string&, const std::string&) { return chosen.path(); });
    // The empty folder gets no scripted answer, the broken file gets No. Both end with the three
    // heading rows and no company.
    ScriptedMessageBoxes boxes(c.brokenFile ? std::vector<int>{IDNO} : std::vector<int>{});
    Command("Explorar");
    ASSERT_EQ(grid().RowCount(), 3) << "no data rows";
    EXPECT_EQ(NavigationStates(), (Texts{"Guardar on", "Primero off", "Anterior off", "Siguiente off", "Ultimo off"}));
    window_.reset();
  }
}

TEST_F(LoaderWindow, OnlyTheCurrentCellIsEverHighlighted) {
  AddCompanies({"TsleA.md_", "TsleB.md_", "TsleC.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  const int name = Column("EMS_NOM");
  // Collects the cells that are yellow or bold, so a highlight that was half removed is found as
  // well. Fixed rows and columns are left out.
  auto highlighted = [&] {
    std::vector<std::pair<int, int>> cells;
    for (int row = grid().FixedRows(); row < grid().RowCount(); ++row)
      for (int column = grid().FixedColumns(); column < grid().ColumnCount(); ++column)
        if (grid().Cell(row, column).backColour == kYellow || grid().Cell(row, column).bold) cells.push_back({row, column});
    return cells;
  };
  const std::vector<std::pair<int, int>> current = {{3, name}}, below = {{4, name}};
  // The first row's name sorted to the bottom, another cell clicked, the rows sorted back.
  ClickCell(3, name);
  Command("Ord_as");
  EXPECT_EQ(highlighted(), current);
  ClickCell(4, name);
  ClickCell(3, name);
  Command("Ord_desc");
  // Sorting downwards moves TsleA from row 3 to row 5. The current cell stays at row 3, which now
  // holds TsleC, so the formatting must not travel with the row's content.
  EXPECT_EQ(highlighted(), current) << "the highlight stays with the current cell, not with its row";
  ClickCell(4, name);
  Command("Ord_as");
  EXPECT_EQ(highlighted(), below);
}

TEST_F(LoaderWindow, TheKeysAndClicksPassOverTheDividers) {
  AddCompanies({"TsleA.md_", "TsleB.md_"}, CompanyFolder());
  ASSERT_EQ(Open(), Texts{});
  const int name = Column("EMS_NOM"), file = Column("EMS_ARCH"), state = Column("EMS_INC_CAT");
  // From the name in column 3 the three presses go to 4, 5 and 7. Column 6 is the divider, and
  // stopping there would leave the current cell where there is nothing to see.
  for (WPARAM key : {VK_RIGHT, VK_RIGHT, VK_RIGHT}) PressKey(key);
  EXPECT_EQ(grid().CurrentColumn(), state) << "over the divider after the file";
  PressKey(VK_LEFT);
  EXPECT_EQ(grid().CurrentColumn(), file);
  ClickCell(4, file + 1);  // the divider itself
  // The click fell in row 4, but a click on a divider is dropped as a whole: not even the row
  // changes.
  EXPECT_EQ(grid().CurrentRow(), 3);
  EXPECT_EQ(grid().CurrentColumn(), file);
  PressKey(VK_END);
  EXPECT_EQ(grid().CurrentColumn(), Column("EMS_DEC_ULTIMA"));
  PressKey(VK_HOME);
  EXPECT_EQ(grid().CurrentColumn(), name);
}

// Whether any shown cell of the grid, headings included, has its text cut.
std::vector<std::string> CutTexts(frmEMS_Cargar& window, const std::vector<int>& columns) {
  // Collects the texts themselves and not just a yes or no, so a failure shows which text did not
  // fit and a test can look for a particular one.
  std::vector<std::string> cut;
  ui::GridModel& grid = window.grid();
  for (int row = 0; row < grid.RowCount(); ++row) {
    // A row of height 0 is hidden, so whether its texts would fit does not matter.
    if (grid.RowHeight(row) == 0) continue;
    for (int column : columns)
      if (window.grdEMS().TextIsCut(row, column)) cut.push_back(grid.Text(row, column));
  }
  return cut;
}

TEST_F(LoaderWindow, TheColumnsShowTheirTextsWholeUseTheWindowAndKeepTheWidthsTheUserSets) {
  sample::CreateCompanyFile(CompanyPath("TsleEsperanza.md_"),
                            {.name = "Abarrotes La Esperanza, S.A. de C.V.", .invoices = {{"A", 3}}});
  sample::CreateCompanyFile(CompanyPath("TsleConocida.md_"), {.name = "Conocida", .guid = "GUID-CONOCIDA"});
  UseCatalogue({.companies = {{"Conocida", "GUID-CONOCIDA", CompanyPath("TsleConocida.md_")}}});
  ASSERT_EQ(Open(), Texts{});
  // The widths in twips, column by column. The three zeros are hidden columns and the two of 120
  // are the dividers.
  const std::vector<int> designed = {0, 0, 0, 3000, 2000, 1300, 120, 1000, 500, 1200, 120, 900, 3000};
  std::vector<int> shown;
  // Starts after the hidden columns and leaves out the dividers, which are recognised by their
  // text in the key row.
  for (int column = 3; column < grid().ColumnCount(); ++column)
    if (!IsDivider(grid().Text(kKeyRow, column))) shown.push_back(column);
  auto totalPixels = [&] {
    int total = 0;
    // Each width is turned into pixels before adding. With 15 twips to a pixel, 2000 twips are
    // 133.3 pixels, and such fractions, if added up first, could make the total differ from the
    // widths in whole pixels.
    for (int column = 0; column < grid().ColumnCount(); ++column) total += ui::TwipsToPixelsX(grid().ColumnWidth(column));
    return total;
  };
  auto viewPixels = [&] { return static_cast<int>(std::lround(window_->grdEMS().ViewWidth() / ui::TwipsPerPixelX())); };

  // A wide window: every text whole, no column below its designed width, the name and the
  // location widened to fill the grid.
  SizeClient(1200, 500);
  EXPECT_EQ(CutTexts(*window_, shown), Texts{});
  // Compared in pixels, so a width that lost a fraction of a pixel in the fitting does not count
  // as narrower than designed.
  for (int column = 0; column < grid().ColumnCount(); ++column)
    EXPECT_GE(ui::TwipsToPixelsX(grid().ColumnWidth(column)), ui::TwipsToPixelsX(designed[column])) << column;
  EXPECT_GT(grid().ColumnWidth(Column("EMS_NOM")), 3000);
  EXPECT_GT(grid().ColumnWidth(Column("EMS_UBIC")), 2000);
  EXPECT_EQ(totalPixels(), viewPixels());

  // A narrow one: the location (a long folder) is cut; the states, marks and years stay whole.
  SizeClient(700, 500);
  const Texts cut = CutTexts(*window_, shown);
  // The location column gives way first when room is short. A folder can be recognised from its
  // beginning, while a mark or a year cut short would be of no use.
  EXPECT_NE(std::find(cut.begin(), cut.end(), CompanyFolder()), cut.end()) << "the folder is cut";
  EXPECT_EQ(CutTexts(*window_, {Column("EMS_INC_CAT"), Column("EMS_IMP_CAT2"), Column("EMS_DEC_EJER")}), Texts{});
  EXPECT_EQ(totalPixels(), viewPixels()) << "the grid fits its window";

  // A width the user drags stays when the window changes.
  const int year = Column("EMS_DEC_EJER");
  // The right edge of a heading cell is where a user takes hold of the column to change its width.
  const RECT heading = window_->grdEMS().CellArea(1, year);
  const int y = (heading.top + heading.bottom) / 2;
  SendMessageW(window_->grdEMS().handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(heading.right, y));
  // The drag goes 30 pixels to the right, with the button reported as held down. The release below
  // is sent at the same point, so it ends the drag without moving the edge further.
  SendMessageW(window_->grdEMS().handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(heading.right + 30, y));
  SendMessageW(window_->grdEMS().handle(), WM_LBUTTONUP, 0, MAKELPARAM(heading.right + 30, y));
  // The width is read back rather than worked out from the 30 pixels, because the point of
  // interest is that it survives the next resize.
  const int dragged = grid().ColumnWidth(year);
  SizeClient(1100, 500);
  EXPECT_EQ(grid().ColumnWidth(year), dragged);
  EXPECT_EQ(totalPixels(), viewPixels()) << "the others fill the rest";
}

TEST_F(LoaderWindow, ANarrowWindowWrapsTheToolbarAboveTheGrid) {
  Open();  // on an empty folder
  SizeClient(260, 500);
  HWND bar = window_->tbarEMS().handle();
  RECT inside;
  GetClientRect(bar, &inside);
  // One row of buttons is 720 twips high, 48 pixels at 15 twips to a pixel. A taller bar means the
  // buttons were wrapped.
  EXPECT_GT(inside.bottom, ui::TwipsToPixelsY(720)) << "more than one row";
  // Command numbers 201 to 210. TB_GETRECT looks a button up by its command number and fails for
  // one it does not have, so a missing button stops the test as well as one that sticks out of the
  // bar.
  for (int command = 201; command <= 210; ++command) {
    RECT button = {};
    ASSERT_TRUE(SendMessageW(bar, TB_GETRECT, command, reinterpret_cast<LPARAM>(&button))) << command;
    EXPECT_LE(button.right, inside.right) << command;
    EXPECT_LE(button.bottom, inside.bottom) << command;
  }
  EXPECT_GE(GridPlace().top, inside.bottom) << "the grid below the toolbar";
  SizeClient(1000, 500);
  // Measured again, because the bar changes its height with the window. Back on one row it ends at
  // 720 twips and the grid starts at 800, so the place the grid was pushed down to must not be
  // kept.
  GetClientRect(bar, &inside);
  EXPECT_EQ(inside.bottom, ui::TwipsToPixelsY(720)) << "one row again";
  EXPECT_EQ(GridPlace().top, ui::TwipsToPixelsY(800));
}

}  // namespace
