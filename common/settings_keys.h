// Sections and keys of the main program's settings files (Tessa110.ina, Velmora.INI). Its
// registry key holds the installation's type and folder under the same names.
#pragma once

inline constexpr const char* kInstallSection = "Tessa110";
inline constexpr const char* kDatabaseSection = "Base de Datos";
inline constexpr const char* kInstallationSection = "Instalacion";
inline constexpr const char* kTariffTableSection = "TabTarif";

// The installation type (MONOUSUARIO, SERVIDOR...).
inline constexpr const char* kTypeKey = "TipoSeguridad";
// A folder: the program folder in section Tessa110, the database folder in "Base de Datos".
inline constexpr const char* kLocationKey = "Ubicacion";
inline constexpr const char* kVersionKey = "Version";
inline constexpr const char* kSpecialHandlingKey = "ManejoEspecial";
inline constexpr const char* kLastInstallationKey = "FechaUltimaInst";

// Section Tessa110: the network-share check's state. Whoever hands over to it writes
// kSharedCheckUnattended so that it runs unattended; it writes kSharedCheckDone once done.
inline constexpr const char* kSharedCheckKey = "SharedCheck";
inline constexpr const char* kSharedCheckUnattended = "Instalacion";
inline constexpr const char* kSharedCheckDone = "Si";
