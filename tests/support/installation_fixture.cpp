#include "tests/support/installation_fixture.h"

#include <windows.h>

#include "common/database_passwords.h"
#include "common/settings_file.h"
#include "common/text.h"
#include "db/connection.h"
#include "db/recordset.h"

InstallationFixture::InstallationFixture() { SetLocation(folder_.path()); }

InstallationFixture::~InstallationFixture() {
  DeleteFileW(Widen(WindowsFolder() + "Tessa110.ina").c_str());
}

void InstallationFixture::CreateCatalogue(const sample::Catalogue& contents) const {
  sample::CreateCatalogueDatabase(CataloguePath(), contents);
}

void InstallationFixture::CreateMainProgram() const {
  CopyFileW(Widen(ProgramsFolder() + "stub_main.exe").c_str(), Widen(MainProgramPath()).c_str(), FALSE);
}

void InstallationFixture::SetLocation(const std::string& location) const {
  WriteIniValue("Tessa110.ina", "Tessa110", "Ubicacion", location, false);
}

std::vector<bool> InstallationFixture::LoggedInUsers() const {
  db::Connection connection;
  connection.Open(JetConnectionText(CataloguePath(), CatalogueDatabasePassword()), 30);
  db::Recordset users;
  users.Open("Usuarios", connection, db::CursorType::Keyset, db::LockType::ReadOnly, db::CommandType::Table);
  std::vector<bool> marks;
  for (; !users.IsEOF(); users.MoveNext()) marks.push_back(users.Field("IsLog").AsBoolean());
  return marks;
}
