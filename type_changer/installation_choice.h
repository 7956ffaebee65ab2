// What the type changer works out before "Aplicar Cambios", the window and a command line
// alike: the installation it starts from, and the program folder each choice leads to.
#pragma once

#include <string>

#include "install/modInstalar.h"
#include "type_changer/network_location.h"

inline constexpr const char* kNoServerMessage =
    "No se existe comunicación entre el servidor y esta terminal, verfique la conexión entre ambos.";

// The installation as Tessa110.ina records it, and what decides its default local folder.
struct InstallationAtStart {
  std::string type;      // as stored
  std::string location;  // the program folder as stored
  bool VistaMode = false;  // the machine is treated as a Windows Vista-class system
  ProposedFolder proposal;
};

// Reads the installation. 0 when the type changer can work on it; otherwise the number of its
// refusal, and nothing past the refusal is read: 300 when the type is none of the four, 301
// when no program folder is recorded.
long ReadInstallationAtStart(InstallationAtStart& start);

// The local folder offered when a network terminal becomes a local installation.
std::string DefaultLocalFolder(const InstallationAtStart& start);
// The folder a local type is applied in unless another is chosen: the installation stays where
// it is; only a network terminal, whose folder is the server's, gets the default local folder.
std::string LocalTypeLocation(const InstallationAtStart& start);

// The program folder inside a folder the administrator chose: "Tsl\" in it unless it is named so.
std::string ProgramFolderIn(std::string folder);
// Why the folder cannot be recorded as the program folder; empty when it can.
std::string ProgramFolderRefusal(const std::string& programFolder);

// The server's program folder on the drive named for a network terminal. On a Vista-class
// system a drive the check refuses is still taken as its letter + ":\Tsl\", its refusal kept to
// be told: Vista may not show a mapped drive as one.
NetworkDriveCheck NamedServerDrive(char letter, bool vistaMode);
