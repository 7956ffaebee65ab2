/*
 * Checks how the shared catalogue connection is opened and closed, using real database files in a
 * temporary folder. A successful open shows no box and leaves one connection that
 * CatalogueConnection() returns until the close; a failed one shows a single message and leaves
 * that pointer null. Most cases go through OpenAndReport, which compares the result and hands back
 * the message text. The connection is shared by the whole process, so the fixture closes it after
 * each test.
 */
#include <windows.h>

#include <new>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/catalogue_connection.h"
#include "common/database_passwords.h"
#include "common/path_text.h"
#include "db/recordset.h"
#include "db/sqlite_engine.h"
#include "tests/support/scripted_message_boxes.h"
#include "tests/support/test_files.h"
#include "tools/sample/sample_databases.h"

namespace {

const char* const kTitle = "Abriendo la Base de Datos de la Selección de Empresas";
// Common first line of the failure messages; each case adds its own reason after it.
const std::string kHead = "Error al abrir la Base de Datos de la Selección de Empresas.\r\n";
const std::string kVersionText =
    kHead + "La base de datos de la Selección de Empresas no pertenece a la versión actual de Tessaline, Favor de Verificar...";

// Creates no database by itself: a test that does not call Create works on a folder without one.
class CatalogueDatabase : public ::testing::Test {
 protected:
  // TearDown runs before folder_ is destroyed, so an open connection does not outlast its file's
  // folder.
  void TearDown() override { CloseCatalogueDatabase(); }
  std::string DatabasePath() const { return folder_.path() + "Tslems.md_"; }
  void Create(const sample::Catalogue& contents = {}) { sample::CreateCatalogueDatabase(DatabasePath(), contents); }

  // Opens with the given check and returns the one message shown, or "" when none.
  std::string OpenAndReport(CatalogueVersionCheck check, bool expected) {
    return OpenAndReport(folder_.path(), check, expected);
  }
  // Taking the folder as a parameter lets a test pass a badly written one. More than one box fails
  // the check, and the title and flags are compared only when a box was shown.
  std::string OpenAndReport(const std::string& programFolder, CatalogueVersionCheck check, bool expected) {
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(OpenCatalogueDatabase(programFolder, check), expected);
    EXPECT_LE(boxes.shown().size(), 1u);
    if (boxes.shown().empty()) return "";
    EXPECT_EQ(boxes.shown()[0].title, kTitle);
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
    return boxes.shown()[0].text;
  }

  TempFolder folder_;
};

// Opening again without closing must still leave a usable connection. The first pointer is not
// used after the second open, since it need not stay valid.
TEST_F(CatalogueDatabase, OpensAndLeavesOneConnectionReadyForStatements) {
  Create();
  EXPECT_EQ(OpenAndReport(CatalogueVersionCheck::RequireCurrent, true), "");
  ASSERT_NE(CatalogueConnection(), nullptr);
  db::Connection* first = CatalogueConnection();
  EXPECT_EQ(first->State(), db::kStateOpen);
  EXPECT_EQ(OpenAndReport(CatalogueVersionCheck::None, true), "");
  ASSERT_NE(CatalogueConnection(), nullptr);
  EXPECT_EQ(CatalogueConnection()->State(), db::kStateOpen);
  // With no WHERE clause the statement touches every row, so the result 3 is the number of users
  // in the sample catalogue.
  EXPECT_EQ(CatalogueConnection()->Execute("UPDATE Usuarios SET IsLog = False"), 3);
  CloseCatalogueDatabase();
  EXPECT_EQ(CatalogueConnection(), nullptr);
  CloseCatalogueDatabase();  // closing twice is harmless
}

// Each file is opened twice, first requiring the current version and then without the check. The
// second open succeeds even for the refused contents, which shows that the version alone caused
// the refusal.
TEST_F(CatalogueDatabase, VersionIsCheckedOnlyWhenAsked) {
  struct Case {
    const char* name;
    sample::Catalogue contents;
    bool currentAccepted;
  } cases[] = {
      {"version 1", {}, true},
      {"version 2", {.version = 2}, false},
      {"version Null", {.version = std::nullopt}, false},
      {"no row", {.withGeneralRow = false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // On the first pass there is no file and the failed delete is ignored.
    DeleteFileW(Widen(DatabasePath()).c_str());
    Create(c.contents);
    EXPECT_EQ(OpenAndReport(CatalogueVersionCheck::RequireCurrent, c.currentAccepted),
              c.currentAccepted ? "" : kVersionText);
    // A refused version must not leave the connection open behind the message.
    EXPECT_EQ(CatalogueConnection() != nullptr, c.currentAccepted);
    EXPECT_EQ(OpenAndReport(CatalogueVersionCheck::None, true), "");
    // Closed here so that no connection holds the file when the next pass deletes it.
    CloseCatalogueDatabase();
  }
}

TEST_F(CatalogueDatabase, ReadOnlyFileIsResetToArchiveAndOpens) {
  Create();
  SetFileAttributesW(Widen(DatabasePath()).c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(OpenAndReport(CatalogueVersionCheck::RequireCurrent, true), "");
  // Zero means that neither read-only nor hidden is set: the open removed the attribute from the
  // file itself and did not put it back.
  EXPECT_EQ(AttributesOf(DatabasePath()), 0);
}

// All cases open without the version check, so none of these failures depends on it. The last one
// shows that the DatosGenerales table must exist even then, although the version test opens a
// catalogue whose table has no row.
TEST_F(CatalogueDatabase, EveryFailureIsOneMessageAndNoConnection) {
  struct Case {
    const char* name;
    // Puts the file into the state under test. It runs inside the loop, after the previous case's
    // file is gone, and not when the table is built.
    std::function<void()> prepare;
    std::string message;
  } cases[] = {
      {"missing", [] {}, kHead + "No se puede localizar el Archivo de la Selección de Empresas."},
      {"hidden file is not seen by the normal search",
       [&] {
         Create();
         SetFileAttributesW(Widen(DatabasePath()).c_str(), FILE_ATTRIBUTE_HIDDEN);
       },
       kHead + "No se puede localizar el Archivo de la Selección de Empresas."},
      {"wrong password", [&] { sample::CreateCatalogueDatabase(DatabasePath(), {}, "otra clave"); },
       kHead + "Error al cargar la base de datos # -2147467259; Formato de base de datos no reconocido '" +
           DatabasePath() + "': el archivo está dañado, no es una base de datos o tiene otra contraseña."},
      {"empty file", [&] { WriteWholeFile(DatabasePath(), ""); },
       kHead + "Error al cargar la base de datos # -2147467259; Formato de base de datos no reconocido '" +
           DatabasePath() + "': el archivo está dañado, no es una base de datos o tiene otra contraseña."},
      {"random bytes", [&] { WriteWholeFile(DatabasePath(), std::string(5000, '\x5a')); },
       kHead + "Error al cargar la base de datos # -2147467259; Formato de base de datos no reconocido '" +
           DatabasePath() + "': el archivo está dañado, no es una base de datos o tiene otra contraseña."},
      {"no DatosGenerales",
       [&] { db::CreateEmbeddedDatabase(DatabasePath(), CatalogueDatabasePassword(), "CREATE TABLE Otra (x INTEGER);"); },
       kHead + "Error # -2147217865; No se encuentra la tabla o consulta 'DatosGenerales'. Compruebe que existe y "
                   "que su nombre está bien escrito."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Attributes outlast a case: the file hidden by the second one is reset here before it is
    // deleted. On the first pass both calls find nothing and their results are ignored.
    SetFileAttributesW(Widen(DatabasePath()).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Widen(DatabasePath()).c_str());
    c.prepare();
    // Read before the open and compared afterwards, so a failed open that wrote to the file would
    // show. The empty file matters most, because SQLite by itself treats one as a new database.
    std::string before = ReadWholeFile(DatabasePath());
    EXPECT_EQ(OpenAndReport(CatalogueVersionCheck::None, false), c.message);
    EXPECT_EQ(CatalogueConnection(), nullptr);
    EXPECT_EQ(ReadWholeFile(DatabasePath()), before);
  }
}

TEST_F(CatalogueDatabase, FileHeldExclusivelyByAnotherProgramIsReportedWithoutHanging) {
  Create();
  LockedFile lock(DatabasePath());
  // Without the lock the open would succeed and the test would say nothing about a held file.
  ASSERT_TRUE(lock.held());
  std::string message = OpenAndReport(CatalogueVersionCheck::None, false);
  // rfind with position 0 matches only at the start, so this fixes the heading and leaves the
  // error number and text after it free.
  EXPECT_EQ(message.rfind(kHead + "Error al cargar la base de datos # ", 0), 0u) << message;
}

// With an empty folder the path is just the file name, which Windows resolves against the current
// folder.
TEST_F(CatalogueDatabase, EmptyProgramFolderLooksInTheCurrentFolder) {
  Create();
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  // The current folder belongs to the whole process. The checks before it is restored are EXPECT,
  // which do not return early, so the restore is reached even when one fails.
  SetCurrentDirectoryW(Widen(folder_.path()).c_str());
  ScriptedMessageBoxes boxes;
  EXPECT_TRUE(OpenCatalogueDatabase("", CatalogueVersionCheck::RequireCurrent));
  CloseCatalogueDatabase();
  // Restored before folder_ is destroyed, as Windows does not remove a folder that is a process's
  // current one.
  SetCurrentDirectoryW(previous);
  EXPECT_TRUE(boxes.shown().empty());
}

// The open never throws: a failure of no kind its steps expect, here the box of its report
// running out of memory, is reported as the open's failure.
TEST_F(CatalogueDatabase, AnUnexpectedFailureIsReportedAndNeverLeavesTheOpen) {
  // No database is created, so the open tries to report a missing file, and that first box is the
  // one that throws. The only text recorded is the second report, with the memory error as its
  // reason.
  ScriptedMessageBoxes boxes;
  boxes.FailNextBox(std::make_exception_ptr(std::bad_alloc()));
  // Starts as true so that the false checked below can only come from the open.
  bool opened = true;
  EXPECT_NO_THROW(opened = OpenCatalogueDatabase(folder_.path(), CatalogueVersionCheck::None));
  EXPECT_FALSE(opened);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{kHead + "Error # 7; Memoria insuficiente"});
  EXPECT_EQ(CatalogueConnection(), nullptr);
}

// The file name is joined directly to the folder text: a folder ending in "dir" gives
// "dirTslems.md_", which does not exist. Callers must supply the backslash, as the loader's start
// does for a location written without one.
TEST_F(CatalogueDatabase, FolderWithoutTrailingBackslashIsNotRepaired) {
  Create();
  EXPECT_EQ(OpenAndReport(RemoveTrailingBackslash(folder_.path()), CatalogueVersionCheck::None, false),
            kHead + "No se puede localizar el Archivo de la Selección de Empresas.");
}

}  // namespace
