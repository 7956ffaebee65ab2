// Tsl110_TI, the installation-type changer: its one window, frmTipoInst, from load to close, or
// the change a command line names, applied without it.
#pragma once

#include <string>
#include <vector>

// The program as its entry point runs it, with the command line's arguments: without them the
// window loads, shows and runs until it closes; unattended the change the arguments name, with
// no window. Returns the exit code (common/program_command_line.h).
int RunTypeChangerProgram(const std::vector<std::string>& arguments);
