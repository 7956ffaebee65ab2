// The entry point of every shipped program (cmake/programs.cmake names it to the linker): the
// library search is restricted before the C runtime starts, before any constructor or any code
// of the program can load a library, and then the C runtime's own entry runs as usual.
#include <windows.h>

#include "base/library_search.h"

extern "C" {

// The C runtime's entry points (mingw-w64's crtexe.c, the same names with -municode).
int WinMainCRTStartup();
int mainCRTStartup();

// Windows gives an entry point only the stack alignment of its own calling convention.
__attribute__((force_align_arg_pointer)) int TslWindowsProgramEntry() {
  RestrictLibrarySearch();
  return WinMainCRTStartup();
}

__attribute__((force_align_arg_pointer)) int TslConsoleProgramEntry() {
  RestrictLibrarySearch();
  return mainCRTStartup();
}

}  // extern "C"
