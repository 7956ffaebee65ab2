// Tsl110_TI run from a command line: "Aplicar Cambios" for the type and folder it names,
// without the window and without a box.
#pragma once

#include "common/program_command_line.h"

// The type changer's arguments and its usage text.
extern const ProgramCommandLine kTypeChangerCommandLine;

// Works out the program folder of the type named as the window would, with the window's checks
// and refusals, and applies the change as "Aplicar Cambios" does. The arguments' mistakes are
// rejected before anything is read; the installation's refusals come before any change.
void ApplyCommandLineChange(const ProgramArguments& arguments);
