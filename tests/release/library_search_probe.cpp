// library_search_probe.exe <library>: loads the library by name as a program would, unloads it,
// restricts the library search as the shipped programs do at start, and loads it again. Exit
// code: 1 when it was found before the restriction, plus 2 when it was found after it.
#include <windows.h>

#include "base/library_search.h"

namespace {

bool Loads(const wchar_t* library) {
  HMODULE module = LoadLibraryW(library);
  if (module == nullptr) return false;
  FreeLibrary(module);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 99;
  int found = Loads(argv[1]) ? 1 : 0;
  RestrictLibrarySearch();
  if (Loads(argv[1])) found += 2;
  return found;
}
