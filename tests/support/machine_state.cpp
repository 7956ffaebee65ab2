/*
 * Turns the machine's state into sorted text lines and compares two such lists. TakeMachineState
 * collects lines from the settings files, the registry, the shell folders and the folders given,
 * with AddKey and AddFolder descending recursively and appending to one shared vector. It sorts
 * them at the end, which Differences depends on. Since each line carries both the name and the
 * state of an item, a changed item appears as one line gone and one added.
 */
#include "tests/support/machine_state.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "base/text.h"
#include "base/unique_handle.h"
#include "tests/support/test_files.h"

namespace {

const wchar_t* const kKeys[] = {
    L"SOFTWARE\\Velmora",
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tessa110.exe",
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\DInst_Velmora",
    L"SOFTWARE\\Microsoft\\Shared Tools\\Dao350",
};

// Adds a line for the key, then its values, then its subkeys by recursion. A key that cannot be
// opened adds nothing, so one created between two states shows up as added lines.
void AddKey(HKEY root, const std::wstring& path, std::vector<std::string>& lines) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
  lines.push_back("clave " + Narrow(path));
  for (DWORD index = 0;; ++index) {
    wchar_t name[512];
    // The call overwrites both lengths with what it used, so each round must start from the full
    // capacity again.
    DWORD nameLength = 512;
    BYTE data[4096];
    DWORD size = sizeof data, type = 0;
    if (RegEnumValueW(opened, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
    std::string value;
    // The size counts bytes and usually includes the terminating zero; c_str() cuts the text at
    // the first zero. "abc" stored in 8 bytes gives 4 characters and comes out as "abc". Other
    // types are described by size and type number, a REG_DWORD as "4 bytes de tipo 4".
    if (type == REG_SZ || type == REG_EXPAND_SZ)
      value = Narrow(std::wstring(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t)).c_str());
    else
      value = std::to_string(size) + " bytes de tipo " + std::to_string(type);
    lines.push_back("valor " + Narrow(path) + "\\" + Narrow(name) + " = " + value);
  }
  // The names are gathered first so that this key can be closed before the recursion, which then
  // holds no handles of the outer levels.
  std::vector<std::wstring> subkeys;
  for (DWORD index = 0;; ++index) {
    wchar_t name[512];
    DWORD nameLength = 512;
    if (RegEnumKeyExW(opened, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(name);
  }
  RegCloseKey(opened);
  for (const std::wstring& subkey : subkeys) AddKey(root, path + L"\\" + subkey, lines);
}

// A short fingerprint of a file's bytes (FNV-1a), enough to tell two contents apart.
std::string Fingerprint(const std::string& bytes) {
  unsigned long long hash = 1469598103934665603ull;
  // The unsigned type matters: a byte above 127 held in a signed char would be sign-extended and
  // flip the upper bits of the hash as well.
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", hash);
  return text;
}

// The folder must end in a backslash, because the pattern and the names are appended directly. A
// folder that is missing adds no lines.
void AddFolder(const std::wstring& folder, std::vector<std::string>& lines) {
  WIN32_FIND_DATAW data;
  const UniqueFindHandle find(FindFirstFileW((folder + L"*").c_str(), &data));
  if (!find.valid()) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + name;
    const unsigned long long written =
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    // The archive bit is commonly set by mere writing, and NORMAL stands for having no other
    // attribute, so neither counts as a difference. A file with 0x20 and one with 0x80 both give
    // 0; a read-only one with 0x21 gives 1.
    const DWORD attributes = data.dwFileAttributes & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // A folder's line leaves out its write time, which can move when entries inside it come and
      // go; those have lines of their own.
      lines.push_back("carpeta " + Narrow(path) + "\\ atributos " + std::to_string(attributes));
      AddFolder(path + L"\\", lines);
    } else {
      lines.push_back("archivo " + Narrow(path) + " atributos " + std::to_string(attributes) + " escrito " +
                      std::to_string(written) + " bytes " + Fingerprint(ReadWholeFile(Narrow(path))));
    }
  } while (FindNextFileW(find.get(), &data));
}

// Returns the path with a closing backslash, ready for a name to be appended, or an empty string
// when the system gives none.
std::wstring ShellFolderPath(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return std::wstring(path) + L"\\";
}

}  // namespace

MachineState TakeMachineState(const std::vector<std::string>& folders) {
  MachineState state;
  for (const char* file : {"Tessa110.ina", "Velmora.INI"}) {
    const std::string path = WindowsFolder() + file;
    state.lines.push_back("ajustes " + std::string(file) + (PathExists(path) ? ":\n" + ReadWholeFile(path) : " (no existe)"));
  }
  for (const wchar_t* key : kKeys) AddKey(HKEY_LOCAL_MACHINE, key, state.lines);
  for (int menu : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS}) {
    const std::wstring group = ShellFolderPath(menu) + L"Velmora\\";
    const DWORD attributes = GetFileAttributesW(group.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    // AddFolder lists only what is inside, so the group folder needs this line of its own; without
    // it an empty group would go unnoticed.
    state.lines.push_back("carpeta " + Narrow(group) + " atributos " +
                          std::to_string(attributes & ~(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL)));
    AddFolder(group, state.lines);
  }
  for (int desktop : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY}) {
    const std::wstring link = ShellFolderPath(desktop) + L"Tessaline 1.10.lnk";
    if (PathExists(Narrow(link)))
      state.lines.push_back("escritorio " + Narrow(link) + " bytes " + Fingerprint(ReadWholeFile(Narrow(link))));
  }
  for (const std::string& folder : folders) {
    // Written for a missing folder too, so creating even an empty one changes the line from "bajo
    // X (no existe)" to "bajo X".
    state.lines.push_back("bajo " + folder + (PathExists(folder) ? "" : " (no existe)"));
    AddFolder(Widen(folder), state.lines);
  }
  // Differences uses std::set_difference, which requires sorted ranges; sorting also makes the
  // order of enumeration irrelevant.
  std::sort(state.lines.begin(), state.lines.end());
  return state;
}

std::vector<std::string> Differences(const MachineState& before, const MachineState& after) {
  std::vector<std::string> only;
  std::vector<std::string> gone, added;
  std::set_difference(before.lines.begin(), before.lines.end(), after.lines.begin(), after.lines.end(),
                      std::back_inserter(gone));
  std::set_difference(after.lines.begin(), after.lines.end(), before.lines.begin(), before.lines.end(),
                      std::back_inserter(added));
  for (const std::string& line : gone) only.push_back("- " + line);
  for (const std::string& line : added) only.push_back("+ " + line);
  return only;
}
