// Creates a sample installation of the main program for the demo and the tests:
//   mkinstall.exe [program folder]      (default C:\Tessaline\)
// - Tessa110.ina and Velmora.INI in the Windows folder, pointing at the program folder;
// - the program folder, which is also the database folder, with Tessa110.exe (the stand-in
//   main program), Tslems.md_ (general data, three users of whom two are logged in, one company
//   in the catalogue), TsleEM.md_ (the model company the main program keeps beside it), the
//   background images Tsl_Fondo.jpg and Tsl_Fondo-110.jpg, and Lib\ with the suite's share
//   check, type changer and verifier as an installation carries them (when they lie beside
//   mkinstall.exe), so that each program of the suite can run on it;
// - three company files in the program folder's Empresas folder and two backups in a
//   Respaldos folder beside the program folder.
// An existing installation is never overwritten.
#include <windows.h>

#include <cstdio>
#include <initializer_list>
#include <string>

#include "base/app_error.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/suite_programs.h"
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

void CopyOwnFile(const std::string& name, const std::string& to) {
  if (!CopyFileW(Widen(OwnFolder() + name).c_str(), Widen(to).c_str(), TRUE))
    throw AppError{static_cast<long>(GetLastError()), "no se pudo copiar " + name + " como " + to};
}

std::string Bytes(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// A background image: a valid JPEG of one grey pixel, told apart from the other by its comment.
std::string BackgroundImage(const std::string& name) {
  const std::string comment = "Tessaline: " + name;
  std::string jpeg = Bytes({0xFF, 0xD8});  // start of image
  jpeg += Bytes({0xFF, 0xFE, 0x00, static_cast<unsigned char>(comment.size() + 2)}) + comment;
  // Quantization table 0, every step 1.
  jpeg += Bytes({0xFF, 0xDB, 0x00, 0x43, 0x00}) + std::string(64, '\x01');
  // One line of one pixel: one component of 8 bits with table 0.
  jpeg += Bytes({0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x11, 0x00});
  // DC table 0 and AC table 0, each a single code "0" (DC difference 0; end of block).
  for (unsigned char table : {0x00, 0x10}) {
    jpeg += Bytes({0xFF, 0xC4, 0x00, 0x14, table, 0x01}) + std::string(15, '\0') + Bytes({0x00});
  }
  jpeg += Bytes({0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
  // The two codes, padded with ones, then the end of image.
  jpeg += Bytes({0x3F, 0xFF, 0xD9});
  return jpeg;
}

void WriteNewFile(const std::string& path, const std::string& bytes) {
  const UniqueHandle file(
      CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throw AppError{static_cast<long>(GetLastError()), "no se pudo crear " + path};
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size())
    throw AppError{static_cast<long>(GetLastError()), "no se pudo escribir " + path};
}

// The suite's programs as an installation keeps them in Lib\, when they lie beside mkinstall.
void CopySuiteTools(const std::string& folder) {
  const struct {
    const char* built;
    const char* installed;
  } tools[] = {{"Tsl110_redXP.exe", kShareCheckProgram},
               {"Tsl110_TI.exe", kTypeChangerProgram},
               {"Tsl110_Verif.exe", kVerifierProgram}};
  for (const auto& tool : tools) {
    if (GetFileAttributesW(Widen(OwnFolder() + tool.built).c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    CopyOwnFile(tool.built, folder + tool.installed);
  }
}

void WriteSetting(const std::string& file, const std::string& section, const std::string& key, const std::string& value) {
  if (!WriteIniValue(file, section, key, value, true))
    throw AppError{static_cast<long>(GetLastError()), "no se pudo escribir " + key + " en " + file};
}

void CreateInstallation(const std::string& folder) {
  if (GetFileAttributesW(Widen(folder + kCatalogueFile).c_str()) != INVALID_FILE_ATTRIBUTES)
    throw AppError{ERROR_ALREADY_EXISTS, "ya existe una instalación en " + folder};

  const std::string parent = ParentFolderOf(folder);
  MakeFolder(RemoveTrailingBackslash(folder));
  MakeFolder(RemoveTrailingBackslash(folder + kToolFolder));
  const std::string companies = folder + kCompanyFolder;
  MakeFolder(RemoveTrailingBackslash(companies));
  MakeFolder(parent + "Respaldos");

  CopyOwnFile("stub_main.exe", folder + kMainProgramFile);
  CopySuiteTools(folder);
  for (const char* image : {"Tsl_Fondo.jpg", "Tsl_Fondo-110.jpg"}) WriteNewFile(folder + image, BackgroundImage(image));

  const std::string catalogued = "DEMO-20260105-140709-";
  sample::Catalogue catalogue;
  catalogue.companies.push_back({"Abarrotes La Esperanza, S.A. de C.V.", catalogued,
                                 companies + "TsleEsperanza.md_", 2026});
  sample::CreateCatalogueDatabase(folder + kCatalogueFile, catalogue);

  sample::CompanyFile esperanza{.name = "Abarrotes La Esperanza, S.A. de C.V.", .fiscalYear = 2026, .guid = catalogued};
  esperanza.invoices = {{"A", 1}, {"A", 2}, {"A", 3}};
  sample::CreateCompanyFile(companies + "TsleEsperanza.md_", esperanza);

  sample::CompanyFile norte{.name = "Transportes del Norte, S.C.", .fiscalYear = 2025};
  norte.invoices = {{"B", 12}, {"B", 13}, {std::nullopt, 7}};
  sample::CreateCompanyFile(companies + "TsleNorte.md_", norte);

  // The model company the main program keeps in its database folder.
  sample::CompanyFile model{.name = "Empresa Modelo, S.A. de C.V.", .fiscalYear = 2026};
  sample::CreateCompanyFile(folder + kSecondDatabaseFile, model);

  sample::CompanyFile panaderia{.name = "Panadería Santa Fe", .fiscalYear = 2026, .guid = "DEMO-20251120-091500-"};
  panaderia.invoices = {{"", 1234}};
  sample::CreateCompanyFile(companies + "TslePanaderia.md_", panaderia);

  sample::CompanyFile ferreteria{.name = "Ferretería El Clavo", .fiscalYear = 2024};
  ferreteria.invoices = {{"F", 5}, {"F", 12}, {"F", 6}};
  sample::CreateCompanyFile(parent + "Respaldos\\TslrEFerreteria.md_", ferreteria);
  sample::CompanyFile consultores{.name = "Consultores Asociados", .fiscalYear = 2026};
  sample::CreateCompanyFile(parent + "Respaldos\\TslrEConsultores.md_", consultores);

  WriteSetting(kInstallSettingsFile, kInstallSection, kLocationKey, folder);
  WriteSetting(kInstallSettingsFile, kInstallSection, kTypeKey, kTypeSingleUser);
  WriteSetting(kInstallSettingsFile, kInstallSection, kVersionKey, "1.1");
  WriteSetting(kInstallSettingsFile, kInstallSection, kSpecialHandlingKey, kProgramCode);
  WriteSetting(kInstallSettingsFile, kDatabaseSection, kLocationKey, folder);
  WriteSetting(kMakerSettingsFile, kInstallSection, kTypeKey, kTypeSingleUser);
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
  Say("  TsleEM.md_ (empresa modelo), Tsl_Fondo.jpg, Tsl_Fondo-110.jpg y Lib\\ con las herramientas");
  Say(std::string("  ") + kCompanyFolder + ": TsleEsperanza.md_, TsleNorte.md_, TslePanaderia.md_");
  Say("  " + ParentFolderOf(folder) + "Respaldos\\: TslrEFerreteria.md_, TslrEConsultores.md_");
  return 0;
}
