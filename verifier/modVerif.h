// Tsl110_Verif: runs after setup. Finds the installation's type and program folder, repairs its
// registration, settings, folders and shortcuts, checks the DAO libraries and starts the next
// program.
#pragma once

#include <string>
#include <vector>

#include "install/modInstalar.h"

// The other product of the maker whose executable the repair removes from the program folder.
inline constexpr const char* kOtherProductExecutable = "Factu95.exe";

// What the start routine finds out and the repair works with, for one run.
struct VerifierRun {
  bool mainProgramStarted = false;  // the repair started the main program or the share check
  bool newerWindows = false;        // Windows Vista, or a version reported like it
  ProposedFolder proposed;
  std::string installationType;
  std::string programFolder;  // ends with a backslash
};

// The whole program as its entry point runs it, with the command line's arguments: unattended
// (/silencioso) the repair shows nothing and starts no main program. Returns the exit code
// (common/program_command_line.h).
int RunVerifierProgram(const std::vector<std::string>& arguments);

// The start routine: the type and folder from Tessa110.ina, Velmora.INI or the registry;
// refusal 302 without a known type; with no folder named, the first place of FindInstalledFolder
// that holds the main program, or a refusal naming the places looked at; the repair, the DAO
// check, then the main program unless the repair started a program. A refusal changes nothing.
// Reports its own errors; ProgramEnd leaves it when the DAO libraries are missing.
void StartVerifier();

// A place looked at for the installation, and what pointed to it (for the refusal's message).
struct PlaceLookedAt {
  std::string folder;  // ends with a backslash
  std::string source;
};
// The program folder when no settings name it: the first of the folder the program's registry
// key records, the folder of the Tessa110.exe App Paths names, the folder above the verifier's
// own Lib\ and the default folder that holds Tessa110.exe. Empty when none does; every place
// looked at in vain is added to `looked`. Reads only.
std::string FindInstalledFolder(const VerifierRun& run, std::vector<PlaceLookedAt>& looked);

// The installation repair: the installation recorded as RecordInstallation records it, with the
// removal of version 1.00's shortcuts and of the maker's other product as the verifier's own
// step. A failed registration or settings write is reported and ends the repair.
void RepairInstallation(VerifierRun& run);
