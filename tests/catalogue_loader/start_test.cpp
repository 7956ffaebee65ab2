// The loader's start routine: settings, main program, catalogue and the window's load.
#include <windows.h>

#include <new>

#include "base/text.h"
#include "catalogue_loader/frmEMS_Cargar.h"
#include "catalogue_loader/modEMS_Cargar.h"
#include "common/catalogue_connection.h"
#include "common/path_text.h"
#include "common/program_entry.h"
#include "tests/catalogue_loader/loader_fixture.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/scripted_message_boxes.h"

namespace {

using Texts = std::vector<std::string>;

void SetAttributes(const std::string& path, DWORD attributes) { SetFileAttributesW(Widen(path).c_str(), attributes); }

// Each test begins with a main program, a catalogue and an empty company folder, then removes or
// adds what its case needs before calling the start routine.
class LoaderStart : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateMainProgram();
    install_.CreateCatalogue();
    MakeFolder(CompanyFolder());
  }
  // The start routine can return with the window still open, so closing it falls to this step.
  // When no window opened, the close is skipped and the connection must be null all the same.
  void TearDown() override {
    // A window that opened is closed as the user would; its unload closes the catalogue.
    if (frmEMS_Cargar* window = CatalogueWindow()) SendMessageW(window->handle(), WM_CLOSE, 0, 0);
    RunCatalogueWindow();
    EXPECT_EQ(CatalogueConnection(), nullptr) << "the connection outlived the run";
  }
  std::string CompanyFolder() const { return install_.programFolder() + "Empresas\\"; }

  InstallationFixture install_;
};

// A start with nothing to report: no box, both folders set and the company file given an
// identifier.
TEST_F(LoaderStart, OpensTheCatalogueAndLoadsTheCompanyFolder) {
  DeleteFileW(Widen(install_.CataloguePath()).c_str());
  // The database tests show version 2 refused under RequireCurrent, so a start without any box
  // means the loader does not insist on the current version.
  install_.CreateCatalogue({.version = 2});  // any version will do for the loader
  sample::CreateCompanyFile(CompanyFolder() + "TsleNueva.md_", {});
  // Hidden and read-only together check that the main program is found despite its attributes and
  // that the start leaves them unchanged.
  SetAttributes(install_.MainProgramPath(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

  ScriptedMessageBoxes boxes;
  StartCatalogueLoader();
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(boxes.shown().empty()) << boxes.Texts().front();
  // ASSERT, because the next lines dereference the window.
  ASSERT_NE(CatalogueWindow(), nullptr);
  EXPECT_EQ(CatalogueWindow()->folders().program, install_.programFolder());
  EXPECT_EQ(CatalogueWindow()->folders().scan, CompanyFolder());
  EXPECT_NE(StoredIdentifier(CompanyFolder() + "TsleNueva.md_"), "<Null>") << "the folder was scanned";
  EXPECT_EQ(AttributesOf(install_.MainProgramPath()), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  // Windows refuses to delete a read-only file, so the attributes are reset before the fixture
  // goes away.
  SetAttributes(install_.MainProgramPath(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(LoaderStart, MainProgramNotFoundEndsBeforeTheDatabase) {
  ExpectMainProgramNotFound(install_, StartCatalogueLoader, "Selección de Empresas");
}

// A program folder written without its final backslash still names the folder: the program
// folder and the scan folder get it.
TEST_F(LoaderStart, AProgramFolderWithoutItsBackslashIsFound) {
  // Only the stored location loses its backslash; programFolder() still has it, which is why the
  // expected folders below end in one.
  install_.SetLocation(RemoveTrailingBackslash(install_.programFolder()));
  sample::CreateCompanyFile(CompanyFolder() + "TsleNueva.md_", {});
  ScriptedMessageBoxes boxes;
  StartCatalogueLoader();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.Texts().front();
  ASSERT_NE(CatalogueWindow(), nullptr);
  EXPECT_EQ(CatalogueWindow()->folders().program, install_.programFolder());
  EXPECT_EQ(CatalogueWindow()->folders().scan, CompanyFolder());
  EXPECT_NE(StoredIdentifier(CompanyFolder() + "TsleNueva.md_"), "<Null>") << "the folder was scanned";
}

// The program as its entry point runs it: a failure nobody expected (the not-found message
// running out of memory) ends in one error box titled with the product.
TEST_F(LoaderStart, AnUnexpectedFailureEndsInOneErrorBox) {
  // Without the main program the start has a not-found message to show, and that is the box made
  // to fail.
  DeleteFileW(Widen(install_.MainProgramPath()).c_str());
  ScriptedMessageBoxes boxes;
  // The box throws instead of being shown, so it does not appear in Texts() and the one entry
  // expected below is the final error box.
  boxes.FailNextBox(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_NO_THROW(RunLoaderProgram({}));
  ASSERT_EQ(boxes.Texts(), Texts{std::string(kUnexpectedEndText) + "\r\nError # 7; Memoria insuficiente"});
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(CatalogueWindow(), nullptr);
}

// The open reports its own failure, so the start routine must end without adding a second message.
TEST_F(LoaderStart, ACatalogueThatCannotBeOpenedShowsOnlyItsOwnMessage) {
  DeleteFileW(Widen(install_.CataloguePath()).c_str());
  ScriptedMessageBoxes boxes;
  StartCatalogueLoader();
  EXPECT_EQ(boxes.Texts(), (Texts{"Error al abrir la Base de Datos de la Selección de Empresas.\r\n"
                                  "No se puede localizar el Archivo de la Selección de Empresas."}));
}

// The file has a company file's name but plain text inside, so the scan stops at it. Answering No
// abandons the scan, the window unloads while it is still being shown, and the start routine
// reports that as error 364.
TEST_F(LoaderStart, AnAbandonedFirstScanClosesTheWindowAndReportsTheFailedShowing) {
  WriteWholeFile(CompanyFolder() + "TsleRota.md_", "no es una base de datos");
  // One scripted answer is enough: the second box has only an OK button.
  ScriptedMessageBoxes boxes({IDNO});
  StartCatalogueLoader();
  // ASSERT keeps the indexed reads below within the list.
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[0].text.starts_with("Error al abrir el archivo : " + CompanyFolder() + "TsleRota.md_"));
  EXPECT_EQ(boxes.shown()[1].text, "Error al cargar los datos de las empresas.\r\nError # 364; Se descargó el objeto");
  EXPECT_EQ(boxes.shown()[1].title, "Selección de Empresas");
  EXPECT_EQ(boxes.shown()[1].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(CatalogueWindow(), nullptr);
}

// Finding no companies is only a notice: unlike an abandoned scan, it leaves the window open,
// visible and maximised.
TEST_F(LoaderStart, AnEmptyCompanyFolderStillLoadsTheWindow) {
  ScriptedMessageBoxes boxes;
  StartCatalogueLoader();
  EXPECT_EQ(boxes.Texts(),
            (Texts{"No se pueden localizar empresas ni respaldos del programa Tessaline en la carpeta seleccionada"}));
  ASSERT_NE(CatalogueWindow(), nullptr);
  EXPECT_TRUE(IsZoomed(CatalogueWindow()->handle())) << "the window opens maximised";
  EXPECT_TRUE(IsWindowVisible(CatalogueWindow()->handle()));
}

}  // namespace
