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

// The start routine: the type and folder from Tessa110.ina, Velmora.INI or the registry; with
// no folder named, the registry's when it holds the main program and the default folder does
// not, else the default folder; refusal 302 without a known type, the repair, the DAO check,
// then the main program unless the repair started a program. Reports its own errors; ProgramEnd leaves it when
// the DAO libraries are missing.
void StartVerifier();

// The installation repair: the installation recorded as RecordInstallation records it, with the
// removal of version 1.00's shortcuts and of the maker's other product as the verifier's own
// step. A failed registration or settings write is reported and ends the repair.
void RepairInstallation(VerifierRun& run);
