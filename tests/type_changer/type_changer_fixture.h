// What the type changer's tests share: an installation recorded in Tessa110.ina, the Windows
// versions they run the window under, and a clean prefix afterwards (settings files, the
// program's registry keys, files left on the test drives).
#pragma once

#include <windows.h>

#include <string>

#include "common/windows_version.h"
#include "tests/support/test_files.h"

inline constexpr VersionRecord kWindows98 = {4, 10, 2222, 1, ""};
inline constexpr VersionRecord kWindowsXp = {5, 1, 2600, 2, ""};
inline constexpr VersionRecord kWindowsVista = {6, 0, 6000, 2, ""};
inline constexpr VersionRecord kWindows7 = {6, 1, 7600, 2, ""};
inline constexpr VersionRecord kWindows8 = {6, 2, 9200, 2, ""};

inline const std::wstring kProgramKey = L"SOFTWARE\\Velmora\\Tessaline_110";

// Records the type and program folder of an installation in Tessa110.ina.
void RecordInSettingsFile(const std::string& type, const std::string& location);

// Removes everything the type changer and these tests may have written to the prefix:
// settings files, the program's registry keys, shortcuts, the default local program folders
// and what the test drives' roots hold.
void CleanPrefix();

// A file with contents of its own, creating its folder as needed.
void CreateFileAt(const std::string& path, const std::string& contents = "");

// A whole local installation in the folder: every file a move takes along, the main program and
// the share check being the stand-in that records each start in "<its path>.started".
void CreateLocalInstallation(const std::string& folder);

// A server's share on a test drive (its root, such as "M:\\"): the verifier file, Tsl\ and
// Tsl\Tessa110.exe, each when asked for.
void CreateServerShare(const std::string& root, bool verifierFile = true, bool programFolder = true,
                       bool mainProgram = true);
