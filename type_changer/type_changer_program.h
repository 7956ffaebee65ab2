// Tsl110_TI, the installation-type changer: its one window, frmTipoInst, from load to close, or
// the change a command line names, applied without it.
#pragma once

// The program as it runs without arguments: the window loads, shows and runs until it closes.
// Returns the exit code.
int RunTypeChangerProgram();

// The program as its entry point runs it, reading its command line: without arguments
// RunTypeChangerProgram's window; unattended the change the arguments name, with no window.
int RunTypeChangerFromCommandLine();
