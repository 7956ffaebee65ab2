// Where an installation belongs: beside the maker's other programs on this machine, or on the
// network drive that carries the server's installation.
#include <windows.h>

#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_operations.h"
#include "common/file_presence.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/program_folder.h"
#include "common/registry.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/system_folders.h"
#include "install/modInstalar.h"

// Oldest first: the proposal prefers the most recent, from the last row up.
const char* const kMakerPrograms[kMakerProgramCount] = {
    "Nomi",     "Conta95",  "Banca95",  "Inven95",  "Cobra95",  "Nomi200",  "Conta200", "Banca200", "Inven200",
    "Cobra200", "Nomi210",  "Conta210", "Banca210", "Inven210", "Cobra210", "Nomi300",  "Conta300"};

namespace {

// Rows 1 to 5 are the older programs, with ".ini" settings files.
constexpr int kLastIniRow = 5;

std::string SettingsFileOf(int row) {
  return std::string(kMakerPrograms[row - 1]) + (row <= kLastIniRow ? ".ini" : ".ina");
}

std::string ProgramFileOf(int row) { return std::string(kMakerPrograms[row - 1]) + (row == 1 ? "100.exe" : ".exe"); }

bool IsFloppyRoot(const std::string& root) {
  const std::string upper = ToUpper(root);
  return upper == "A:\\" || upper == "B:\\";
}

}  // namespace

std::string SystemDriveRoot() { return SystemFolder().substr(0, 3); }

std::string StandardProgramFolder() {
  return SystemDriveRoot() + "Archivos de programa\\Velmora\\" + kProgramFolderName + "\\";
}

std::string MakerRootProgramFolder() { return SystemDriveRoot() + "Velmora\\" + kProgramFolderName + "\\"; }

ProposedFolder ProposeProgramFolder() {
  for (int row = kMakerProgramCount; row >= 1; --row) {
    const std::string settings = SettingsFileOf(row);
    const std::string section = kMakerPrograms[row - 1];
    const std::string folder = ReadFolderSetting(settings, section, kLocationKey);
    if (folder.empty()) continue;
    if (!FileExists(folder + ProgramFileOf(row), kAttrNormal, false)) continue;
    // A network terminal's folder lies on a server.
    if (IsType(ReadIniValue(settings, section, kTypeKey), kTypeNetworkTerminal)) continue;
    return {ParentFolderOf(folder) + kProgramFolderName + "\\", true};
  }
  return {StandardProgramFolder(), false};
}

std::string AppPathsProgramFolder() {
  RegistryKey key;
  if (!OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kAppPathsKey, false, "", "", "", true)) return {};
  std::string path = QueryRegistryValue(key, "", "", "", false, "");
  // Windows accepts the path in quotes too.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return FolderOf(path);
}

std::string FindServerLocation() {
  constexpr DWORD kBufferSize = 255;
  wchar_t buffer[kBufferSize] = {};
  const DWORD length = GetLogicalDriveStringsW(kBufferSize, buffer);
  if (length == 0 || length >= kBufferSize) return {};
  // Entries of four characters: a root such as C:\ and its terminating zero.
  const std::string list = Narrow(std::wstring_view(buffer, length));

  size_t position = 0;
  // Floppy drives are skipped without being touched: a search would wake them.
  while (position < list.size() && IsFloppyRoot(list.substr(position, 3))) position += 4;
  for (; position < list.size(); position += 4) {
    const std::string root = list.substr(position, 3);
    if (DriveTypeOf(root) != DRIVE_REMOTE) continue;
    if (!FirstDirectoryEntry(root + kServerVerifierFile, kAttrNormal).empty() ||
        !FirstDirectoryEntry(root + kProgramFolderName + "\\" + kMainProgramFile, kAttrNormal).empty())
      return ToUpper(root) + kProgramFolderName + "\\";
  }
  return {};
}
