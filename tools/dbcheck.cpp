// dbcheck <database path> <catalogue|company>
// dbcheck selftest [folder]
//
// The first form opens a database of an installation through the same data-access layer the
// programs use, with the named password setting, and prints its tables and their row counts, or
// the error. The second runs every operation of that layer the programs use against a scratch
// database it makes in the folder (the temporary folder by default) and deletes again, one line
// per step. Made for checking the release build against Jet on a real Windows machine.
// Exit code: 0 all read (all steps passed), 1 something could not be read (a step failed),
// 2 wrong arguments.
#include <windows.h>

#include <string>

#include "base/app_error.h"
#include "base/text.h"
#include "common/database_passwords.h"
#include "db/connection.h"
#include "db/jet_signature.h"
#include "db/recordset.h"
#include "tools/dbcheck_selftest.h"

namespace {

constexpr int kTimeoutSeconds = 30;

// UTF-8 text to a console as such, to a file or pipe as UTF-8 bytes.
void Write(DWORD stream, const std::string& text) {
  HANDLE handle = GetStdHandle(stream);
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(handle, &mode)) {
    std::wstring wide = Widen(text);
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

// A password never goes out, whatever a description might hold.
void Print(const std::string& line) { Write(STD_OUTPUT_HANDLE, selftest::WithoutPasswords(line) + "\r\n"); }
void PrintError(const std::string& line) { Write(STD_ERROR_HANDLE, selftest::WithoutPasswords(line) + "\r\n"); }

int Usage() {
  PrintError("Uso: dbcheck <ruta de la base de datos> <catalogue|company>");
  PrintError("     dbcheck selftest [carpeta]");
  PrintError("  catalogue: la clave de la Selección de Empresas (Tslems.md_)");
  PrintError("  company:   la clave de los archivos de empresa");
  PrintError("  selftest:  prueba cada operación de datos de los programas en una base de prueba que crea");
  PrintError("             y borra en la carpeta (la carpeta temporal si no se indica)");
  return 2;
}

std::string TemporaryFolder() {
  wchar_t folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  return length > 0 && length <= MAX_PATH ? Narrow(std::wstring_view(folder, length)) : std::string();
}

int SelfTest(std::string folder) {
  // "D:\Pruebas\" typed in a command prompt arrives as D:\Pruebas" (the backslash escapes the
  // quote); no folder name holds a quote.
  while (!folder.empty() && folder.back() == '"') folder.pop_back();
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  const DWORD attributes = GetFileAttributesW(Widen(folder).c_str());
  if (folder.empty() || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    PrintError("No existe la carpeta: " + folder);
    return Usage();
  }
  const selftest::Engine engine = selftest::EngineOfThisProcess();
  return selftest::RunSelfTest(engine, selftest::ScratchDatabasePath(folder), Print) ? 0 : 1;
}

std::string EngineLine(const std::string& path) {
  unsigned long error = 0;
  switch (db::ClassifyDatabaseFile(path, error)) {
    case db::DatabaseFileKind::Jet: return "Motor: ADO con Microsoft.Jet.OLEDB.4.0";
    case db::DatabaseFileKind::Other: return "Motor: integrado (SQLite3 Multiple Ciphers)";
    case db::DatabaseFileKind::Unreadable: break;
  }
  return "Motor: ninguno (el archivo no se puede leer)";
}

// The password setting named on the command line; null for any other name. Never printed.
const std::string* PasswordSetting(const std::string& name) {
  if (EqualsIgnoringCase(name, "catalogue")) return &CatalogueDatabasePassword();
  if (EqualsIgnoringCase(name, "company")) return &CompanyFilePassword();
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if ((argc == 2 || argc == 3) && EqualsIgnoringCase(Narrow(argv[1]), "selftest"))
    return SelfTest(argc == 3 ? Narrow(argv[2]) : TemporaryFolder());
  const std::string* password = argc == 3 ? PasswordSetting(Narrow(argv[2])) : nullptr;
  if (!password) return Usage();
  const std::string path = Narrow(argv[1]);
  Print("Base de datos: " + path);
  Print(EngineLine(path));

  db::Connection connection;
  std::vector<std::string> tables;
  try {
    connection.Open(JetConnectionText(path, *password), kTimeoutSeconds);
    tables = connection.TableNames();
  } catch (const AppError& error) {
    PrintError("No se pudo abrir la base de datos." + std::string(kLineBreak) + error.Format());
    return 1;
  }

  int failures = 0;
  Print("Tablas: " + std::to_string(tables.size()));
  for (const std::string& table : tables) {
    try {
      db::Recordset rows;
      rows.Open(table, connection, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
      Print("  " + table + "\t" + std::to_string(rows.RecordCount()));
    } catch (const AppError& error) {
      Print("  " + table + "\t" + error.Format());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
