// Tsl110_USD.exe run for real, its dialogs answered by the UI robot.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/text.h"
#include "tests/support/installation_fixture.h"
#include "tests/support/robot.h"

namespace {

const char* const kQuestion = "¿ Deseas desbloquear a todos los usuarios ?";
// A std::string, unlike the constants around it, because the refusal rows join further text to it
// with +. The line break at its end belongs to the message, so the text that follows starts on the
// second line of the box.
const std::string kOpenHead = "Error al abrir la Base de Datos de la Selección de Empresas.\r\n";
const char* const kOpenTitle = "Abriendo la Base de Datos de la Selección de Empresas";

// Each test gets an installation of its own, with a main program file and a catalogue whose first
// and third users of three are logged in: the test that answers No reads {true, false, true} back.
class UserUnlockerProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    install_.CreateMainProgram();
    install_.CreateCatalogue();
  }

  // The script gives the robot's answers in the order the boxes appear. A robot failure is
  // recorded but does not stop the test, so a caller must assert the number of dialogs before it
  // indexes run.dialogs.
  RobotRun Run(const std::vector<std::string>& script) {
    RobotRun run = RunWithRobot("Tsl110_USD.exe", script);
    EXPECT_EQ(run.robotExitCode, uirobot::kSucceeded) << run.log;
    return run;
  }

  // Replaces the catalogue with other bytes.
  void WriteCatalogue(const std::string& bytes) const {
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    WriteWholeFile(install_.CataloguePath(), bytes);
  }

  InstallationFixture install_;
};

TEST_F(UserUnlockerProgram, YesClearsEveryMarkAndReportsSuccess) {
  RobotRun run = Run({"answer Yes", "answer OK"});
  // An assertion and not an expectation, since the lines below index both dialogs.
  ASSERT_EQ(run.dialogs.size(), 2u) << run.log;
  EXPECT_EQ(run.dialogs[0].title, "Tessaline");
  EXPECT_EQ(run.dialogs[0].text, kQuestion);
  EXPECT_EQ(run.dialogs[0].icon, "information");
  ASSERT_EQ(run.dialogs[0].buttons.size(), 2u);
  EXPECT_EQ(run.dialogs[0].buttons[0].first, IDYES);
  EXPECT_EQ(run.dialogs[0].buttons[1].first, IDNO);
  EXPECT_EQ(run.dialogs[1].text, "Desbloqueo realizado con éxito.");
  EXPECT_EQ(run.dialogs[1].icon, "information");
  // The success message alone would not prove the change, so the marks are read back from the
  // catalogue.
  EXPECT_EQ(install_.LoggedInUsers(), (std::vector<bool>{false, false, false}));
}

TEST_F(UserUnlockerProgram, NoEndsWithoutChangingAnything) {
  RobotRun run = Run({"answer No"});
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].text, kQuestion);
  EXPECT_EQ(install_.LoggedInUsers(), (std::vector<bool>{true, false, true}));
}

TEST_F(UserUnlockerProgram, RefusalsShowOneMessageAndLeaveTheDatabaseAlone) {
  // The table is built before the first prepare runs, so the messages that name the catalogue need
  // its path to stay the same through the whole loop. The garbage row gives its length, 16,
  // because a plain C string would end at the zero byte, after two characters.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::string title;
    std::string text;  // a prefix of the message
  } cases[] = {
      {"main program missing", [&] { DeleteFileW(Widen(install_.MainProgramPath()).c_str()); },
       "Selección de Empresas", "No se puede localizar el archivo del programa"},
      {"settings file of garbage",
       [&] { WriteWholeFile(WindowsFolder() + "Tessa110.ina", std::string("\xff\xfe\x00garbage=\x01\x02[[[", 16)); },
       "Selección de Empresas", "No se puede localizar el archivo del programa"},
      {"another version",
       [&] {
         DeleteFileW(Widen(install_.CataloguePath()).c_str());
         install_.CreateCatalogue({.version = 2});
       },
       kOpenTitle,
       kOpenHead + "La base de datos de la Selección de Empresas no pertenece a la versión actual de Tessaline, Favor de Verificar..."},
      // Opened with its attributes reset, and given them back once refused.
      {"another version, read-only",
       [&] {
         DeleteFileW(Widen(install_.CataloguePath()).c_str());
         install_.CreateCatalogue({.version = 2});
         // Set last, once the file is complete, because a read-only file cannot be opened for
         // writing.
         SetFileAttributesW(Widen(install_.CataloguePath()).c_str(), FILE_ATTRIBUTE_READONLY);
       },
       kOpenTitle,
       kOpenHead + "La base de datos de la Selección de Empresas no pertenece a la versión actual de Tessaline, Favor de Verificar..."},
      {"wrong password",
       [&] {
         DeleteFileW(Widen(install_.CataloguePath()).c_str());
         // A database built like the others but under another password. The expected text is the
         // one for a damaged file, as the message covers both causes.
         sample::CreateCatalogueDatabase(install_.CataloguePath(), {}, "otra clave");
       },
       kOpenTitle, kOpenHead + "Error al cargar la base de datos # -2147467259; Formato de base de datos no reconocido '" +
           install_.CataloguePath() + "': el archivo está dañado, no es una base de datos o tiene otra contraseña."},
      {"empty database file", [&] { WriteCatalogue(""); }, kOpenTitle,
       kOpenHead + "Error al cargar la base de datos # -2147467259; Formato de base de datos no reconocido '" +
           install_.CataloguePath() + "': el archivo está dañado, no es una base de datos o tiene otra contraseña."},
      {"random bytes", [&] { WriteCatalogue(std::string(8192, '\x3c')); }, kOpenTitle,
       kOpenHead + "Error al cargar la base de datos # -2147467259; Formato de base de datos no reconocido '" +
           install_.CataloguePath() + "': el archivo está dañado, no es una base de datos o tiene otra contraseña."},
      {"truncated database",
       [&] { WriteCatalogue(ReadWholeFile(install_.CataloguePath()).substr(0, 1000)); }, kOpenTitle,
       kOpenHead + "Error al cargar la base de datos # "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    // Taken after prepare, so the comparison is with the state the program met, damaged or not,
    // and not with the sound catalogue.
    std::string before = ReadWholeFile(install_.CataloguePath());
    // Compared apart from the bytes, which would be equal even if the read-only attribute had been
    // lost.
    const int attributesBefore = AttributesOf(install_.CataloguePath());
    RobotRun run = Run({"answer OK"});
    ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
    EXPECT_EQ(run.dialogs[0].title, c.title);
    // Searching backwards from position 0 can match only at the start, so the result is 0 for a
    // prefix and npos otherwise. The truncated row stops at "# " and so leaves the error number
    // open.
    EXPECT_EQ(run.dialogs[0].text.rfind(c.text, 0), 0u) << run.dialogs[0].text;
    EXPECT_EQ(run.dialogs[0].icon, "error");
    EXPECT_EQ(ReadWholeFile(install_.CataloguePath()), before);
    EXPECT_EQ(AttributesOf(install_.CataloguePath()), attributesBefore);
    // Back to a sound installation for the next case.
    install_.SetLocation(install_.programFolder());
    install_.CreateMainProgram();
    // DeleteFileW refuses a read-only file, which is what the read-only row leaves behind. Without
    // this line the next case would start from the old catalogue.
    SetFileAttributesW(Widen(install_.CataloguePath()).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(Widen(install_.CataloguePath()).c_str());
    install_.CreateCatalogue();
  }
}

TEST_F(UserUnlockerProgram, DatabaseHeldExclusivelyByAnotherProgramIsReportedPromptly) {
  std::string before = ReadWholeFile(install_.CataloguePath());
  // Declared outside the block so that its dialogs can be checked after the lock is gone.
  RobotRun run;
  {
    // Held for the whole run and released at the closing brace, before the checks below open the
    // catalogue again.
    LockedFile lock(install_.CataloguePath());
    ASSERT_TRUE(lock.held());
    DWORD start = GetTickCount();
    run = Run({"answer OK"});
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32. The limit of 20 seconds covers the robot's work as well as the program's.
    EXPECT_LT(GetTickCount() - start, 20000u);
  }
  ASSERT_EQ(run.dialogs.size(), 1u) << run.log;
  EXPECT_EQ(run.dialogs[0].title, kOpenTitle);
  EXPECT_EQ(run.dialogs[0].text.rfind(kOpenHead + "Error al cargar la base de datos # ", 0), 0u) << run.dialogs[0].text;
  EXPECT_EQ(ReadWholeFile(install_.CataloguePath()), before);
  EXPECT_EQ(install_.LoggedInUsers(), (std::vector<bool>{true, false, true}));
}

}  // namespace
