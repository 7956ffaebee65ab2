// dbcheck.exe run as a program, as an administrator runs it, on real database files.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/system_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/database_passwords.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"
#include "tools/sample/sample_databases.h"

namespace {

struct ProgramRun {
  DWORD exitCode = 0;
  std::string output;  // standard output and error together, as a console shows them
};

// Output goes to a file, not a pipe: COM may start helper processes that inherit the handle
// and would keep a pipe open after dbcheck has ended.
ProgramRun RunDbcheck(const std::vector<std::string>& arguments) {
  // The program's own path comes first, as the first word of a command line, and the arguments
  // follow it.
  std::vector<std::wstring> line = {Widen(ProgramsFolder() + "dbcheck.exe")};
  for (const std::string& argument : arguments) line.push_back(Widen(argument));

  TempFolder outputFolder;
  const std::string outputPath = outputFolder.path() + "salida.txt";
  // TRUE marks the handle as inheritable. Without it the child could not write to the file, even
  // with inheritHandles set below.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  // Sharing for reading, writing and deleting lets the file be read, and its folder cleared, while
  // a helper process still holds an inherited handle.
  UniqueHandle output(CreateFileW(Widen(outputPath).c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  // Without this flag Windows ignores the three standard handles set below.
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = output.get();
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  ProgramRun run;
  {
    ChildProcess dbcheck(line, {.inheritHandles = true, .creationFlags = CREATE_NO_WINDOW, .startup = &startup});
    output.Close();  // the child has its own
    run.exitCode = dbcheck.WaitForExit(60000);
  }
  // Read only after the wait, when dbcheck has written all it is going to write.
  run.output = ReadWholeFile(outputPath);
  // Checked here so that each test that runs dbcheck also proves that neither password reaches the
  // output. EXPECT lets the run still be returned to the caller.
  EXPECT_EQ(run.output.find(CatalogueDatabasePassword()), std::string::npos) << "a password was printed";
  EXPECT_EQ(run.output.find(CompanyFilePassword()), std::string::npos) << "a password was printed";
  return run;
}

std::string TemporaryFolder() {
  // GetTempPathW needs at most MAX_PATH + 1 characters with the terminator. The length it returns
  // leaves the terminator out, and the path ends in a backslash, which the selftest cases rely on
  // when they append a file name.
  wchar_t folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  return Narrow(std::wstring_view(folder, length));
}

// GoogleTest builds a new fixture for each test, so no test sees another's files. The folder's
// path ends in a backslash, which is why file names are appended to it directly.
class Dbcheck : public ::testing::Test {
 protected:
  TempFolder folder_;
};

TEST_F(Dbcheck, ListsTablesAndRowCountsOfAnEmbeddedDatabase) {
  const std::string catalogue = folder_.path() + "Tslems.md_";
  sample::Catalogue contents;
  // Three users and two companies are the counts expected below for Usuarios and Empresas.
  contents.usersLoggedIn = {true, false, true};
  contents.companies = {{"Alfa", "G-1", "C:\\Tessa\\Empresas\\TsleAlfa.md_"},
                        {"Beta", "G-2", "C:\\Tessa\\Empresas\\TsleBeta.md_"}};
  sample::CreateCatalogueDatabase(catalogue, contents);
  ProgramRun run = RunDbcheck({catalogue, "catalogue"});
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  // The whole output is compared, so an extra line, another table order or a bare line feed fails
  // the test.
  EXPECT_EQ(run.output, "Base de datos: " + catalogue + "\r\n"
                        "Motor: integrado (SQLite3 Multiple Ciphers)\r\n"
                        "Tablas: 3\r\n"
                        "  DatosGenerales\t1\r\n"
                        "  Empresas\t2\r\n"
                        "  Usuarios\t3\r\n");

  // The space and the ñ show that a path survives quoting on the command line and conversion to
  // and from wide characters.
  const std::string company = folder_.path() + "Tsle Año.md_";
  sample::CompanyFile file;
  // A repeated series and a missing one still count as rows, so Facturas must show 4.
  file.invoices = {{"A", 1}, {"A", 2}, {std::nullopt, 3}, {"B", 4}};
  sample::CreateCompanyFile(company, file);
  // The setting is given in capitals here and in small letters above; both must be accepted.
  run = RunDbcheck({company, "COMPANY"});
  EXPECT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_NE(run.output.find("Base de datos: " + company + "\r\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("  Facturas\t4\r\n"), std::string::npos) << run.output;
}

TEST_F(Dbcheck, PrintsTheErrorAndFailsWhenTheDatabaseCannotBeOpened) {
  const std::string jet = folder_.path() + "Tslems.md_";
  // The explicit length of 20 keeps the zero bytes, since a plain C string would end at the first
  // one. With 4076 more zeros the file is 4096 bytes long, and only its header looks like a Jet
  // database.
  const std::string jetBytes =
      std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + std::string(4076, '\0');
  WriteWholeFile(jet, jetBytes);
  const std::string company = folder_.path() + "Tsle1.md_";
  sample::CreateCompanyFile(company, {});

  // The error field is the text that must come right after the heading line. For the Jet file only
  // its beginning is fixed; for the embedded engine it is the full message.
  struct Case {
    const char* name;
    std::string path, setting, engine, error;
  } cases[] = {
      {"Jet file, no provider here", jet, "catalogue", "Motor: ADO con Microsoft.Jet.OLEDB.4.0", "Error # "},
      {"the other password setting", company, "catalogue", "Motor: integrado",
       "Error # -2147467259; Formato de base de datos no reconocido '" + company +
           "': el archivo está dañado, no es una base de datos o tiene otra contraseña."},
      {"missing file", folder_.path() + "NoHay.md_", "company", "Motor: integrado",
       "Error # -2147467259; No se pudo encontrar el archivo '" + folder_.path() + "NoHay.md_'."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = RunDbcheck({c.path, c.setting});
    // A database that cannot be opened gives 1, apart from the 2 that wrong arguments give.
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.output.find(c.engine), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("No se pudo abrir la base de datos.\r\n" + c.error), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Tablas:"), std::string::npos) << run.output;
  }
  // A failed open must neither change the file it was given nor create one that was missing.
  EXPECT_EQ(ReadWholeFile(jet), jetBytes);
  EXPECT_FALSE(PathExists(folder_.path() + "NoHay.md_"));
}

TEST_F(Dbcheck, AFileHeldWithoutSharingIsNamedAndItsReasonPrinted) {
  const std::string jet = folder_.path() + "Tslems.md_";
  const std::string bytes = std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) + std::string(4076, '\0');
  WriteWholeFile(jet, bytes);
  // Declared outside the block so that the result outlives the lock. The lock has to be gone
  // before the bytes are read back at the end.
  ProgramRun run;
  {
    LockedFile held(jet);
    ASSERT_TRUE(held.held());
    run = RunDbcheck({jet, "catalogue"});
  }
  EXPECT_EQ(run.exitCode, 1u);
  // The engine is chosen from the file's content, so a file that cannot be read gets none, and the
  // system's sharing error, 32, is reported instead of a database error.
  EXPECT_NE(run.output.find("Motor: ninguno (el archivo no se puede leer)\r\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("No se pudo abrir la base de datos.\r\nError # 32; " + SystemMessageText(32)),
            std::string::npos)
      << run.output;
  EXPECT_EQ(ReadWholeFile(jet), bytes);
}

// What CI runs, and what an administrator runs on Windows: here on the embedded engine.
TEST_F(Dbcheck, SelftestRunsEveryStepInTheFolderAndLeavesNothingBehind) {
  // The folder field is the expected form, with its closing backslash, however the argument was
  // written.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string folder;
  } cases[] = {
      {"the folder named", {"selftest", folder_.path()}, folder_.path()},
      {"the folder named without its backslash", {"SELFTEST", folder_.path().substr(0, folder_.path().size() - 1)},
       folder_.path()},
      // "C:\Carpeta\" typed in a command prompt: the last backslash escapes the quote.
      {"the folder typed with a quoted backslash", {"selftest", folder_.path().substr(0, folder_.path().size() - 1) + "\""},
       folder_.path()},
      {"the temporary folder", {"selftest"}, TemporaryFolder()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = RunDbcheck(c.arguments);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    std::vector<std::string> lines;
    // Cuts the output at each CR LF: "a\r\nb\r\n" gives "a" and "b". Text after the last CR LF is
    // not collected.
    for (size_t at = 0, end; (end = run.output.find("\r\n", at)) != std::string::npos; at = end + 2)
      lines.push_back(run.output.substr(at, end - at));
    // Two heading lines, at least one step and the result line. The indexes and the size() - 3
    // below depend on this, so the test stops here if it fails.
    ASSERT_GE(lines.size(), 4u) << run.output;
    EXPECT_EQ(lines[0], "Motor: integrado (SQLite3 Multiple Ciphers)");
    EXPECT_EQ(lines[1].rfind("Base de prueba: " + c.folder + "dbcheck_prueba_", 0), 0u) << lines[1];
    // Stops one short of the end because the last line is the result, not a step.
    for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("correcto: ", 0), 0u) << lines[i];
    // Steps are looked up by name, not by position, so further steps can be added without changing
    // this list.
    for (const char* step : {"clave equivocada rechazada", "archivo retenido por otra apertura rechazado",
                             "buscar un identificador con apóstrofo (Find)", "texto en español con acentos",
                             "añadir filas (AddNew, Update) y leerlas de nuevo", "Execute con el número de filas afectadas",
                             "listar las tablas"})
      EXPECT_NE(run.output.find("correcto: " + std::string(step)), std::string::npos) << step;
    // Three lines are not steps: with 10 lines the result must read "7 de 7".
    EXPECT_EQ(lines.back(), "Resultado: " + std::to_string(lines.size() - 3) + " de " + std::to_string(lines.size() - 3) +
                                " pasos correctos");
    // Nothing of the scratch database is left (the temporary folder holds other files too).
    EXPECT_FALSE(PathExists(lines[1].substr(std::string("Base de prueba: ").size())));
    for (const auto& [name, contents] : FilesBelow(c.folder))
      EXPECT_EQ(name.find("dbcheck_prueba_"), std::string::npos) << name << " was left behind";
  }
}

TEST_F(Dbcheck, WrongArgumentsShowHowToUseIt) {
  // No arguments, a missing setting, an unknown setting, one argument too many, a folder that does
  // not exist, and a selftest with one argument too many.
  const std::vector<std::string> wrong[] = {{},
                                            {"C:\\x.md_"},
                                            {"C:\\x.md_", "Wud48"},
                                            {"C:\\x.md_", "company", "x"},
                                            {"selftest", folder_.path() + "NoExiste"},
                                            {"selftest", folder_.path(), "x"}};
  for (const auto& arguments : wrong) {
    ProgramRun run = RunDbcheck(arguments);
    EXPECT_EQ(run.exitCode, 2u);
    const size_t usage = run.output.find("Uso: dbcheck <ruta de la base de datos> <catalogue|company>\r\n"
                                         "     dbcheck selftest [carpeta]\r\n");
    EXPECT_NE(usage, std::string::npos) << run.output;
    // True for the fifth case alone, as the last one has three arguments. There the output starts
    // with the missing folder, shown with a backslash the argument did not have, and the usage
    // text still follows.
    const bool missingFolder = arguments.size() == 2 && arguments[0] == "selftest";
    EXPECT_EQ(run.output.rfind(missingFolder ? "No existe la carpeta: " + arguments[1] + "\\\r\n" : "Uso: ", 0), 0u)
        << run.output;
  }
}

}  // namespace
