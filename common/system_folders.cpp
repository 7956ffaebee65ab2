/*
 * Finds folders through the registry and the Windows API, turning a failed lookup into an empty
 * string that lets the next source be tried. The all-users lookups read the machine's Shell
 * Folders key, turn to the user's key if that one cannot be opened, and ask the shell last.
 * DaoFolder builds on CommonFilesFolder when its own key gives nothing. Text leaves here as UTF-8,
 * whatever the source.
 */
#include "common/system_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "base/text.h"
#include "common/path_text.h"
#include "common/registry.h"

namespace {

constexpr const char* kShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr const char* kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kShellFoldersTitle = "Verificación de Funciones Especiales";
constexpr const char* kShellFoldersError = "Error al abrir el registro de Windows";

// Opens a Shell Folders key for reading and writing, as the installation always has: a user
// without rights on the machine's key falls back to his own.
bool OpenShellFolders(HKEY root, RegistryKey& key) {
  return OpenRegistryKey(root, key, kShellFoldersKey, false, kShellFoldersError, kShellFoldersTitle, "", false);
}

std::string ReadShellFolder(const RegistryKey& key, const std::string& valueName) {
  return QueryRegistryValue(key, valueName, kShellFoldersError, kShellFoldersTitle, false, "");
}

std::string CurrentUserShellFolder(const std::string& valueName) {
  RegistryKey key;
  if (!OpenShellFolders(HKEY_CURRENT_USER, key)) return {};
  return ReadShellFolder(key, valueName);
}

// The path of one of the shell's special folders of the current user; empty when it has none.
std::string SpecialFolder(int folderId) {
  PIDLIST_ABSOLUTE item = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, folderId, &item)) || !item) return {};
  wchar_t path[MAX_PATH] = {};
  // This fails for an item that is not part of the file system, which then counts as not found.
  BOOL found = SHGetPathFromIDListW(item, path);
  // The shell allocated the item list and the caller owns it, so it is freed whether or not a path
  // came back.
  CoTaskMemFree(item);
  return found ? Narrow(path) : std::string();
}

}  // namespace

std::string SystemFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  // On success the length leaves out the terminator and is below the buffer size; otherwise it is
  // the size needed, and a second call is made with that much room.
  if (length >= buffer.size()) {
    buffer.resize(length + 1);
    length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  // Covers both a failed call (0) and a second call that still did not fit.
  if (length == 0 || length >= buffer.size()) return {};
  std::string folder = TrimRight(Narrow(std::wstring_view(buffer.data(), length)));
  if (!folder.empty()) AddTrailingBackslash(folder);
  return folder;
}

std::string DaoFolder() {
  std::string folder;
  RegistryKey key;
  if (OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kDaoRegistryKey, false, "", "", "", true)) {
    std::string path = QueryRegistryValue(key, "Path", "", "", false, "");
    key.Close();
    // A path without any backslash gives a single backslash, which counts as found.
    if (!path.empty()) {
      folder = FolderOf(path);
      AddTrailingBackslash(folder);
    }
  }
  if (folder.empty()) {
    // The suffix is added only to a known folder; otherwise the result would be a relative path
    // instead of empty.
    folder = CommonFilesFolder();
    if (!folder.empty()) folder += kDaoBelowCommonFiles;
  }
  return folder;
}

std::string CommonFilesFolder() {
  RegistryKey key;
  if (!OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kCurrentVersionKey, false, "", "", "", true)) return {};
  std::string folder = QueryRegistryValue(key, "CommonFilesDir", "", "", false, "");
  // An empty value gets no backslash, so DaoFolder can still tell that nothing was found.
  if (!folder.empty()) AddTrailingBackslash(folder);
  return folder;
}

std::string ProgramsFolder(bool perUser) {
  std::string folder;
  if (perUser) {
    folder = CurrentUserShellFolder("Programs");
  } else {
    RegistryKey key;
    // The user's key is read only when the machine's key cannot be opened. If it opens but both
    // values are empty, the search goes straight to SpecialFolder.
    if (OpenShellFolders(HKEY_LOCAL_MACHINE, key)) {
      folder = ReadShellFolder(key, "Common Programs");
      if (folder.empty()) folder = ReadShellFolder(key, "Programs");
    } else {
      folder = CurrentUserShellFolder("Programs");
    }
  }
  if (folder.empty()) folder = SpecialFolder(CSIDL_PROGRAMS);
  // Added even to an empty folder, so a caller cannot detect a failed lookup with empty(): it has
  // to compare with a single backslash.
  AddTrailingBackslash(folder);
  return folder;
}

std::string DesktopFolder() {
  std::string folder;
  RegistryKey key;
  // One value is read from whichever key opens; if it is empty, the current user's desktop is
  // taken from the shell, even when the machine's key was the one read.
  if (OpenShellFolders(HKEY_LOCAL_MACHINE, key))
    folder = ReadShellFolder(key, "Common Desktop");
  else
    folder = CurrentUserShellFolder("Desktop");
  if (folder.empty()) folder = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
  AddTrailingBackslash(folder);
  return folder;
}

std::string RunningProgramPath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    // A path that was cut fills the buffer, so only a length strictly below its size proves the
    // path complete.
    if (length < buffer.size()) return Narrow(std::wstring_view(buffer.data(), length));
    // Cut short: a longer buffer.
    if (buffer.size() >= 32768) return {};
    // The sizes run 260, 520 and so on up to 33280, the first to reach 32768; a path cut even
    // there gives an empty result.
    buffer.resize(buffer.size() * 2);
  }
}
