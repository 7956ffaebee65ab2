// The product and installation names the suite is built around.
#pragma once

inline constexpr const char* kProductName = "Tessaline";
// Version 1.1: shown as 1.10, and as 110 in file and shortcut names.
inline constexpr double kProductVersion = 1.1;
inline constexpr const char* kProgramCode = "Tessa110";

inline constexpr const char* kInstallSettingsFile = "Tessa110.ina";
inline constexpr const char* kMakerSettingsFile = "Velmora.INI";
inline constexpr const char* kInstallSection = "Tessa110";
inline constexpr const char* kMainProgramFile = "Tessa110.exe";
inline constexpr const char* kCatalogueFile = "Tslems.md_";
inline constexpr const char* kProgramRegistryKey = "SOFTWARE\\Velmora\\Tessaline_110";
