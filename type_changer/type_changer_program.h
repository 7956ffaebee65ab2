// Tsl110_TI, the installation-type changer: its one window, frmTipoInst, from load to close.
#pragma once

// The whole program, as its entry point runs it: the window loads, shows and runs until it
// closes. Returns the exit code.
int RunTypeChangerProgram();
