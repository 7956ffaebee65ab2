/*
 * Narrows where Windows searches for libraries loaded by name, through three kernel32 functions
 * fetched at run time; one that is missing is skipped and the others still apply.
 */
#include "base/library_search.h"

#include <windows.h>

namespace {

using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
using SetDllDirectoryFunction = BOOL(WINAPI*)(LPCWSTR);
using SetSearchPathModeFunction = BOOL(WINAPI*)(DWORD);

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
  // The step through void* avoids GCC's warning about casts between unlike function types.
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

void RestrictLibrarySearch() {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  if (auto setDefault = Lookup<SetDefaultDllDirectoriesFunction>(kernel, "SetDefaultDllDirectories"))
    setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (auto setDirectory = Lookup<SetDllDirectoryFunction>(kernel, "SetDllDirectoryW")) setDirectory(L"");
  // PERMANENT keeps later calls in the process from changing the mode.
  if (auto setMode = Lookup<SetSearchPathModeFunction>(kernel, "SetSearchPathMode"))
    setMode(BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE | BASE_SEARCH_PATH_PERMANENT);
}
