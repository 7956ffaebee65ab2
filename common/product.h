// The product and installation names the suite is built around.
//
// The maker, the product and its version are defined here once for the code and for the
// programs' resources: windres reads the definitions below (resources/program.rc.in) and CMake
// reads them for the manifests and the package (cmake/resources.cmake). Keep them plain
// "#define NAME value" lines.
#pragma once

#define TSL_COMPANY_NAME "Velmora"
#define TSL_PRODUCT_NAME "Tessaline"
// Version 1.1: shown as 1.10 (major and hundredths), and as 110 in file and shortcut names.
#define TSL_VERSION_MAJOR 1
#define TSL_VERSION_HUNDREDTHS 10
// This suite's release of its programs, the third part of their file version (1.10.1.0).
#define TSL_FILE_RELEASE 1

#ifndef RC_INVOKED

#include <cmath>
#include <cstdio>
#include <string>

// The version's text joins the two numbers ("1" "." "10").
static_assert(TSL_VERSION_HUNDREDTHS >= 10 && TSL_VERSION_HUNDREDTHS <= 99, "the hundredths need two digits");

inline constexpr const char* kCompanyName = TSL_COMPANY_NAME;
inline constexpr const char* kProductName = TSL_PRODUCT_NAME;
inline constexpr double kProductVersion = (TSL_VERSION_MAJOR * 100 + TSL_VERSION_HUNDREDTHS) / 100.0;
inline constexpr const char* kProgramCode = "Tessa110";

inline constexpr const char* kInstallSettingsFile = "Tessa110.ina";
inline constexpr const char* kMakerSettingsFile = "Velmora.INI";
inline constexpr const char* kMainProgramFile = "Tessa110.exe";
inline constexpr const char* kCatalogueFile = "Tslems.md_";
// The second database file the main program keeps in its database folder.
inline constexpr const char* kSecondDatabaseFile = "TsleEM.md_";
inline constexpr const char* kProgramRegistryKey = "SOFTWARE\\Velmora\\Tessaline_110";
// The program folder's subfolders where the main program keeps its company data files and its
// backups.
inline constexpr const char* kCompanyFolder = "Empresas\\";
inline constexpr const char* kBackupFolder = "Resp\\";
// What a server's share shows at its root: the verifier file and the program folder.
inline constexpr const char* kServerVerifierFile = "Tessa110r.ina";
inline constexpr const char* kProgramFolderName = "Tsl";

// The version as messages show it (format "0.00": 1.10).
inline std::string ProductVersionText() {
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", kProductVersion);
  return text;
}
// The version as file names carry it (× 100 in three digits: 110).
inline std::string ProductVersionCode() {
  char text[16];
  std::snprintf(text, sizeof text, "%03ld", std::lround(kProductVersion * 100));
  return text;
}
// The product with its version as titles and messages name it: "Tessaline v 1.10".
inline std::string ProductNameAndVersion() { return std::string(kProductName) + " v " + ProductVersionText(); }
// Without the "v", as the main program's shortcut and the type changer's title name it:
// "Tessaline 1.10".
inline std::string ProductNameAndVersionNumber() { return std::string(kProductName) + " " + ProductVersionText(); }

#endif  // RC_INVOKED
