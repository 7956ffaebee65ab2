/*
 * Runs the unlocking program in the test process against an installation made afresh for each
 * test, with message boxes that are answered from a script and recorded. Control goes from
 * StartUserUnlocker through the question to the update, and the tests then compare the recorded
 * boxes and the logged-in marks read back from the catalogue. The boxes object has to exist before
 * the program starts. A test that needs another catalogue deletes the one SetUp made and creates
 * its own, also before the start.
 */
#include <windows.h>

#include <new>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/catalogue_connection.h"
#include "common/path_text.h"
#include "common/program_entry.h"
#include "db/sqlite_engine.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/scripted_message_boxes.h"
#include "user_unlocker/modUS_Desbloq.h"

namespace {

const char* const kQuestion = "¿ Deseas desbloquear a todos los usuarios ?";
const char* const kDone = "Desbloqueo realizado con éxito.";

using Texts = std::vector<std::string>;

class UserUnlocker : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateMainProgram();
    install_.CreateCatalogue();
  }
  // Runs while install_ is still alive, so a connection left open is reported here, before the
  // installation goes away.
  void TearDown() override { EXPECT_EQ(CatalogueConnection(), nullptr) << "the connection outlived the run"; }

  InstallationFixture install_;
};

TEST_F(UserUnlocker, YesClearsEveryLoggedInMark) {
  ScriptedMessageBoxes boxes({IDYES});
  StartUserUnlocker();
  // A fatal check, because the lines below index both boxes.
  ASSERT_EQ(boxes.Texts(), (Texts{kQuestion, kDone}));
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONINFORMATION | MB_YESNO));
  EXPECT_EQ(boxes.shown()[1].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[1].flags, static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
  // The fixture's catalogue starts as true, false, true, so two marks were cleared and the one
  // already clear stayed so.
  EXPECT_EQ(install_.LoggedInUsers(), (std::vector<bool>{false, false, false}));
}

TEST_F(UserUnlocker, NoChangesNothing) {
  ScriptedMessageBoxes boxes({IDNO});
  StartUserUnlocker();
  EXPECT_EQ(boxes.Texts(), (Texts{kQuestion}));
  EXPECT_EQ(install_.LoggedInUsers(), (std::vector<bool>{true, false, true}));
}

TEST_F(UserUnlocker, NoUsersAtAllStillSucceeds) {
  DeleteFileW(Widen(install_.CataloguePath()).c_str());
  install_.CreateCatalogue({.usersLoggedIn = {}});
  ScriptedMessageBoxes boxes({IDYES});
  StartUserUnlocker();
  EXPECT_EQ(boxes.Texts(), (Texts{kQuestion, kDone}));
}

TEST_F(UserUnlocker, MainProgramNotFoundEndsBeforeTheDatabase) {
  ExpectMainProgramNotFound(install_, StartUserUnlocker, "Selección de Empresas");
}

// A program folder written without its final backslash still names the folder.
TEST_F(UserUnlocker, AProgramFolderWithoutItsBackslashIsFound) {
  install_.SetLocation(RemoveTrailingBackslash(install_.programFolder()));
  ScriptedMessageBoxes boxes({IDYES});
  StartUserUnlocker();
  EXPECT_EQ(boxes.Texts(), (Texts{kQuestion, kDone}));
  EXPECT_EQ(install_.LoggedInUsers(), (std::vector<bool>{false, false, false}));
}

// The program as its entry point runs it: a failure nobody expected (the question's box runs
// out of memory) ends in one error box, with the database untouched and released.
TEST_F(UserUnlocker, AnUnexpectedFailureEndsInOneErrorBox) {
  ScriptedMessageBoxes boxes;
  // Takes the place of the first box, the question, so no answer has to be scripted and the update
  // is never reached.
  boxes.FailNextBox(std::make_exception_ptr(std::bad_alloc()));
  EXPECT_NO_THROW(RunUserUnlockerProgram({}));
  // The fixed text comes first, then a line break and the error line: std::bad_alloc is reported
  // as error 7.
  ASSERT_EQ(boxes.Texts(), Texts{std::string(kUnexpectedEndText) + "\r\nError # 7; Memoria insuficiente"});
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(install_.LoggedInUsers(), (std::vector<bool>{true, false, true}));
}

TEST_F(UserUnlocker, DatabaseOfAnotherVersionIsRefusedBeforeTheQuestion) {
  DeleteFileW(Widen(install_.CataloguePath()).c_str());
  install_.CreateCatalogue({.version = 2});
  // No answers are scripted, since the question must not come up.
  ScriptedMessageBoxes boxes;
  StartUserUnlocker();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Abriendo la Base de Datos de la Selección de Empresas");
  EXPECT_EQ(install_.LoggedInUsers(), (std::vector<bool>{true, false, true}));
}

TEST_F(UserUnlocker, FailedUpdateIsReportedWithItsErrorAndChangesNothing) {
  DeleteFileW(Widen(install_.CataloguePath()).c_str());
  install_.CreateCatalogue({.withUsuarios = false});
  // Without the Usuarios table there are no marks to compare, so the file's whole contents are.
  std::string before = ReadWholeFile(install_.CataloguePath());
  ScriptedMessageBoxes boxes({IDYES});
  StartUserUnlocker();
  ASSERT_EQ(boxes.Texts(),
            (Texts{kQuestion, "Error al cargar los datos de las empresas.\r\nError # -2147217865; No se encuentra la tabla o "
                          "consulta 'Usuarios'. Compruebe que existe y que su nombre está bien escrito."}));
  EXPECT_EQ(boxes.shown()[1].title, "Selección de Empresas");
  EXPECT_EQ(boxes.shown()[1].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_EQ(ReadWholeFile(install_.CataloguePath()), before);
}

}  // namespace
