// The steps RecordInstallation runs, each written once for the type changer and the verifier.
// Only the installation services use them: the programs record through RecordInstallation.
#pragma once

#include <string>

// Tessa110.ina: Ubicacion, Version, ManejoEspecial, Instalacion\FechaUltimaInst (today, "FSL"
// with the year) and Base de Datos\Ubicacion, in that order, each read back. False at the
// first that fails; the later ones are then not written.
bool WriteInstallationSettings(const std::string& programFolder);
// The program folder's Empresas\ and Resp\, with any missing parents.
void CreateDataFolders(const std::string& programFolder);
// TabTarif\Ubicacion = the parent of the program folder, not read back. False when the system
// refuses the write.
bool WriteTariffTableSetting(const std::string& programFolder);
// The group folder in `programsFolder`, then the shortcuts to the main program (with its desktop
// copy), to its manual and to the maker's uninstaller. `programsFolder` is passed on to
// CreateProgramShortcut from one shortcut to the next.
void CreateInstallationShortcuts(const std::string& programFolder, std::string& programsFolder);

// The end of an installation change: for a server type on Windows 2000 or later, with the
// share check in the program folder, SharedCheck = "Instalacion" (so that it runs unattended
// and starts the main program itself) and the share check; otherwise the main program.
// Neither is waited for; a start the system refuses is not reported. (Unattended, the program
// start runs the share check to its end and starts no main program: unattended_run.h.) A server
// whose share check is missing is a failed step.
void StartNextProgram(const std::string& installationType, const std::string& programFolder);
