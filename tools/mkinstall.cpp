// Creates a sample installation of the main program for the demo and the tests:
//   mkinstall.exe [program folder]      (default C:\Tessaline\)
// - Tessa110.ina and Velmora.INI in the Windows folder, pointing at the program folder;
// - the program folder with Tessa110.exe (the stand-in main program), Lib\ and Tslems.md_
//   (general data, three users of whom two are logged in, one company in the catalogue);
// - three company files in the program folder's Empresas folder and two backups in a
//   Respaldos folder beside the program folder.
// An existing installation is never overwritten.
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/app_error.h"
#include "common/path_text.h"
#include "common/settings_file.h"
#include "common/text.h"
#include "tools/sample/sample_databases.h"

namespace {

void Say(const std::string& text) {
  std::string line = text + "\n";
  DWORD written = 0;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::wstring wide = Widen(line);
  if (!WriteConsoleW(out, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr))
    WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::string OwnFolder() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  return FolderOf(Narrow(self));
}

void MakeFolder(const std::string& path) {
  if (!CreateDirectoryW(Widen(path).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
    throw AppError{static_cast<long>(GetLastError()), "no se pudo crear la carpeta " + path};
}

void WriteSetting(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
  if (!WriteIniValue(file, section, key, value, true))
    throw AppError{static_cast<long>(GetLastError()), "no se pudo escribir " + key + " en " + file};
}

void CreateInstallation(const std::string& folder) {
  if (GetFileAttributesW(Widen(folder + "Tslems.md_").c_str()) != INVALID_FILE_ATTRIBUTES)
    throw AppError{ERROR_ALREADY_EXISTS, "ya existe una instalación en " + folder};

  const std::string parent = ParentFolderOf(folder);
  MakeFolder(RemoveTrailingBackslash(folder));
  MakeFolder(folder + "Lib");
  MakeFolder(folder + "Empresas");
  MakeFolder(parent + "Respaldos");

  if (!CopyFileW(Widen(OwnFolder() + "stub_main.exe").c_str(), Widen(folder + "Tessa110.exe").c_str(), TRUE))
    throw AppError{static_cast<long>(GetLastError()), "no se pudo copiar stub_main.exe como Tessa110.exe"};

  const std::string catalogued = "DEMO-20260105-140709-";
  sample::Catalogue catalogue;
  catalogue.companies.push_back({"Abarrotes La Esperanza, S.A. de C.V.", catalogued,
                                 folder + "Empresas\\TsleEsperanza.md_", 2026});
  sample::CreateCatalogueDatabase(folder + "Tslems.md_", catalogue);

  sample::CompanyFile esperanza{.name = "Abarrotes La Esperanza, S.A. de C.V.", .fiscalYear = 2026, .guid = catalogued};
  esperanza.invoices = {{"A", 1}, {"A", 2}, {"A", 3}};
  sample::CreateCompanyFile(folder + "Empresas\\TsleEsperanza.md_", esperanza);

  sample::CompanyFile norte{.name = "Transportes del Norte, S.C.", .fiscalYear = 2025};
  norte.invoices = {{"B", 12}, {"B", 13}, {std::nullopt, 7}};
  sample::CreateCompanyFile(folder + "Empresas\\TsleNorte.md_", norte);

  sample::CompanyFile panaderia{.name = "Panadería Santa Fe", .fiscalYear = 2026, .guid = "DEMO-20251120-091500-"};
  panaderia.invoices = {{"", 1234}};
  sample::CreateCompanyFile(folder + "Empresas\\TslePanaderia.md_", panaderia);

  sample::CompanyFile ferreteria{.name = "Ferretería El Clavo", .fiscalYear = 2024};
  ferreteria.invoices = {{"F", 5}, {"F", 12}, {"F", 6}};
  sample::CreateCompanyFile(parent + "Respaldos\\TslrEFerreteria.md_", ferreteria);
  sample::CompanyFile consultores{.name = "Consultores Asociados", .fiscalYear = 2026};
  sample::CreateCompanyFile(parent + "Respaldos\\TslrEConsultores.md_", consultores);

  WriteSetting("Tessa110.ina", "Tessa110", "Ubicacion", folder);
  WriteSetting("Tessa110.ina", "Tessa110", "TipoSeguridad", "MONOUSUARIO");
  WriteSetting("Tessa110.ina", "Tessa110", "Version", "1.1");
  WriteSetting("Tessa110.ina", "Tessa110", "ManejoEspecial", "Tessa110");
  WriteSetting("Tessa110.ina", "Base de Datos", "Ubicacion", folder);
  WriteSetting("Velmora.INI", "Tessa110", "TipoSeguridad", "MONOUSUARIO");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::string folder = argc > 1 ? Narrow(argv[1]) : "C:\\Tessaline\\";
  AddTrailingBackslash(folder);
  if (folder.size() < 4 || folder[1] != ':') {
    Say("mkinstall: la carpeta del programa debe ser una ruta completa, por ejemplo C:\\Tessaline\\");
    return 2;
  }
  try {
    CreateInstallation(folder);
  } catch (const AppError& error) {
    Say("mkinstall: " + error.Format());
    return 1;
  }
  Say("Instalación de muestra creada en " + folder);
  Say("  Tessa110.ina y Velmora.INI en la carpeta de Windows");
  Say("  Tslems.md_ con 3 usuarios (2 con sesión abierta) y 1 empresa en el catálogo");
  Say("  Empresas\\: TsleEsperanza.md_, TsleNorte.md_, TslePanaderia.md_");
  Say("  " + ParentFolderOf(folder) + "Respaldos\\: TslrEFerreteria.md_, TslrEConsultores.md_");
  return 0;
}
