// Tsl110_TI, the installation-type changer: its one window, frmTipoInst, from load to close, or
// the change a command line names, applied without it.
#pragma once

// The whole program, as its entry point runs it: the window loads, shows and runs until it
// closes; or, unattended, the change is applied. Returns the exit code.
int RunTypeChangerProgram();
