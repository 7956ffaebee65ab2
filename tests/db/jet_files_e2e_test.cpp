// The real programs, run under the UI robot, meeting Jet files: held without sharing by the main
// program, or (here, where Wine has no Jet 4.0 provider) not openable at all. Each ends in the
// program's usual message and leaves the file as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "base/system_error.h"
#include "base/text.h"
#include "tests/db/jet_files.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"
#include "tests/support/test_files.h"
#include "tools/sample/sample_databases.h"

namespace {

// Starts the built programs with a robot script against an installation that holds a
// signature-only Jet file, then compares the recorded dialogs and the file's bytes. A test writes
// the file, takes a lock for the length of the run where the case needs one, and lets go of it
// before reading the file back. The tests differ in what follows the error: the unlocker's script
// just answers one message, while the loader asks a question and goes on to its window.
const std::string kOpenHead = "Error al abrir la Base de Datos de la Selección de Empresas.\r\n";
const char* const kOpenTitle = "Abriendo la Base de Datos de la Selección de Empresas";
const char* const kSkipQuestion =
    "¿ Deseas ignorar la empresa actual y continuar con los demás archivos localizados ?";

class JetFilesInPrograms : public ::testing::Test {
 protected:
  void SetUp() override { install_.CreateMainProgram(); }

  // The check is non-fatal, so the caller still gets the run and can compare its dialogs; the
  // robot's log goes into the failure text.
  RobotRun Run(const char* program, const std::vector<std::string>& script) {
    RobotRun run = RunWithRobot(program, script);
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    return run;
  }

  InstallationFixture install_;
};

TEST_F(JetFilesInPrograms, UnlockerReportsAJetCatalogueItCannotUseInOneMessage) {
  WriteWholeFile(install_.CataloguePath(), JetFileBytes());
  struct Case {
    const char* name;
    bool held;
    std::string text;  // the message, or its start
    bool whole;
  } cases[] = {
      {"held without sharing by the main program", true,
       kOpenHead + "Error al cargar la base de datos # 32; " + SystemMessageText(32), true},
      // ADO's own error, not the embedded engine's "not a database".
      {"no Jet provider here", false, kOpenHead + "Error al cargar la base de datos # ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RobotRun run;
    {
      // Empty in the case without a lock. The block ends the lock before the file is read back
      // below, which a handle held without sharing would prevent.
      std::optional<LockedFile> held;
      if (c.held) {
        held.emplace(install_.CataloguePath());
        ASSERT_TRUE(held->held());
      }
      run = Run("Tsl110_USD.exe", {"answer OK"});
    }
    ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
    EXPECT_EQ(run.dialogs[0].title, kOpenTitle);
    EXPECT_EQ(run.dialogs[0].icon, "error");
    // Without a provider the text after the prefix is not fixed here, so rfind at position 0 tests
    // that the message starts with it.
    if (c.whole)
      EXPECT_EQ(run.dialogs[0].text, c.text);
    else
      EXPECT_EQ(run.dialogs[0].text.rfind(c.text, 0), 0u) << run.dialogs[0].text;
    EXPECT_EQ(run.dialogs[0].text.find("Formato de base de datos no reconocido"), std::string::npos)
        << run.dialogs[0].text;
    EXPECT_EQ(ReadWholeFile(install_.CataloguePath()), JetFileBytes());
  }
}

TEST_F(JetFilesInPrograms, LoaderAsksAboutAHeldJetCompanyFileAndListsTheOthers) {
  install_.CreateCatalogue();
  const std::string folder = install_.programFolder() + "Empresas\\";
  MakeFolder(folder);
  sample::CreateCompanyFile(folder + "TsleA.md_", {.name = "Alfa"});
  const std::string jet = folder + "TsleB.md_";
  WriteWholeFile(jet, JetFileBytes());
  RobotRun run;
  {
    LockedFile held(jet);
    ASSERT_TRUE(held.held());
    // Yes skips the held file; the script then waits for the window, which shows that the loader
    // went on, and closes it.
    run = Run("Tsl110_EMS.exe", {"answer Yes", "waitwindow", "close"});
  }
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].title, "Cargar empresas");
  EXPECT_EQ(run.dialogs[0].text, "Error al abrir el archivo : " + jet + "\r\nError # 32; " + SystemMessageText(32) +
                                     "\r\n" + kSkipQuestion);
  EXPECT_EQ(ReadWholeFile(jet), JetFileBytes());
}

}  // namespace
