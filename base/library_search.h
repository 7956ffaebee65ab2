// Where the process looks for libraries it loads by name.
//
// The elevated programs run from the installation's Lib\ folder, which on a server lies inside
// the shared program folder where every terminal user can write. Windows looks for many
// libraries loaded late (by the shell, the common controls, the theme code) in the program's
// own folder first, so a file dropped there would run as administrator. Every shipped program
// therefore restricts the search to Windows' own folder before anything of it runs
// (entry_point.cpp).
#pragma once

// Loads by name search only the system folder (SetDefaultDllDirectories, where Windows has it:
// 8 and later, Vista and 7 with their update), never the current folder (SetDllDirectoryW(""))
// and SearchPath looks in the current folder last (safe search mode). Each function is looked up
// at run time, as older Windows lacks them. Uses nothing but kernel32: it runs before the C
// runtime has started.
void RestrictLibrarySearch();
