// "Aplicar Cambios" without its window: what a change takes along, and how it is recorded.
#pragma once

#include <string>

// The change the window applies.
struct TypeChange {
  std::string type;            // the type chosen
  std::string startLocation;   // the program folder the installation is in
  std::string targetLocation;  // the program folder to record
};

// Data before records: the files of a moved local installation copied to the new folder, so
// that a record names it only once every file is there whole. A database the new folder holds
// with other bytes is first chosen about by hand (Cancel throws ProgramEnd, nothing changed;
// the one not used is kept), and stops the change unattended. Empty when nothing was to copy or
// every copy is done; otherwise the message naming the file and why, and nothing may be
// recorded.
std::string TakeFilesAlong(const TypeChange& change);

// The chosen type (MONOUSUARIO as SERVIDOR) and folder recorded by RecordInstallation, which
// ends by starting the next program. False when the registration or a settings write failed:
// what follows it was not recorded.
bool RecordChanges(const TypeChange& change);

// The whole change: TakeFilesAlong, then RecordChanges. Empty when it is recorded; otherwise
// the message saying what was not saved. ProgramEnd passes on: the step that threw it has
// said why.
std::string ApplyTypeChange(const TypeChange& change);
