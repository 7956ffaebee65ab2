// The product and installation names the suite is built around.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

inline constexpr const char* kProductName = "Tessaline";
// Version 1.1: shown as 1.10, and as 110 in file and shortcut names.
inline constexpr double kProductVersion = 1.1;
inline constexpr const char* kProgramCode = "Tessa110";

inline constexpr const char* kInstallSettingsFile = "Tessa110.ina";
inline constexpr const char* kMakerSettingsFile = "Velmora.INI";
inline constexpr const char* kInstallSection = "Tessa110";
inline constexpr const char* kMainProgramFile = "Tessa110.exe";
inline constexpr const char* kCatalogueFile = "Tslems.md_";
// The second database file the main program keeps in its database folder.
inline constexpr const char* kSecondDatabaseFile = "TsleEM.md_";
inline constexpr const char* kProgramRegistryKey = "SOFTWARE\\Velmora\\Tessaline_110";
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
