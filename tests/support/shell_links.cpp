/*
 * Asks the shell, through its folder call and its link object, where a folder lies and what a
 * shortcut opens.
 */
#include "tests/support/shell_links.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "base/com_scope.h"
#include "base/text.h"

std::string ShellFolder(int id) {
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, id, nullptr, SHGFP_TYPE_CURRENT, path);
  return Narrow(path) + "\\";
}

std::string LinkTarget(const std::string& linkPath) {
  // Declared before the interface pointers, so it is still there when both have been released.
  const ComScope com;
  std::string target;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      wchar_t path[MAX_PATH] = {};
      // SLGP_RAWPATH gives the path as the link stores it, with environment variables unexpanded.
      if (SUCCEEDED(file->Load(Widen(linkPath).c_str(), STGM_READ)) &&
          SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)))
        target = Narrow(path);
      file->Release();
    }
    link->Release();
  }
  return target;
}
