// A prefix with nothing of the main program in the settings files, the registry, the Start
// menu or the desktop, and a program folder holding the stand-in main program. Everything the
// verifier may leave is removed again at the end, so the next case starts from the same state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/installation_fixture.h"
#include "tests/support/test_files.h"

// The folders a run may choose when no source names one (SystemDriveRoot is C:\ here).
inline const std::string kStandardFolder = "C:\\Archivos de programa\\Velmora\\Tsl\\";
inline const std::string kNewerWindowsFolder = "C:\\Velmora\\Tsl\\";

class VerifierMachine {
 public:
  VerifierMachine();
  ~VerifierMachine();
  VerifierMachine(const VerifierMachine&) = delete;
  VerifierMachine& operator=(const VerifierMachine&) = delete;

  // Holds Tessa110.exe (the stand-in); ends with a backslash.
  const std::string& programFolder() const { return folder_.path(); }
  // A second folder, empty, for sources that name another place.
  const std::string& otherFolder() const { return other_.path(); }

  // Clears everything a run leaves behind.
  static void Clean();

  // Settings files of the Windows folder, read and written through the wide functions.
  static void SetSetting(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& value);
  static std::string Setting(const std::string& file, const std::string& section, const std::string& key);
  static std::string SettingsText(const std::string& file);

  // Values of the program key SOFTWARE\Velmora\Tessaline_110.
  static void SetRegistryValue(const std::string& name, const std::string& value);
  static std::optional<std::string> RegistryValue(const std::string& name);
  static std::optional<std::string> AppPathsValue(const std::string& name);
  // A value of the App Paths entry of Tessa110.exe ("" its default value, the program's path).
  static void SetAppPathsValue(const std::string& name, const std::string& value);
  static bool ProgramKeyExists();
  // Every value of the three keys registration writes, for comparing whole states.
  static std::vector<std::string> RegistryState();

  // The stand-in as folder + Tessa110.exe, and as the share check folder + Lib\Tsl110_RedXP.exe.
  static void PlaceMainProgram(const std::string& folder);
  static void PlaceShareCheck(const std::string& folder);

  // The Start-menu group of the current user, the main shortcut's desktop copy, and every link
  // of the group with its target ("name -> target", sorted).
  static std::string GroupFolder();
  static std::string DesktopCopy();
  static std::vector<std::string> GroupLinks();

  // The settings, registration, folders and shortcuts a repaired installation of `type` in
  // `folder` has, dated `date` (FechaUltimaInst). Checked with EXPECT_*.
  static void ExpectRepaired(const std::string& type, const std::string& folder, const std::string& date);

 private:
  TempFolder folder_;
  TempFolder other_;
};

// The folder one level up, with its backslash (C:\A\B\ gives C:\A\; a drive root stays itself).
std::string ParentOfFolder(const std::string& folder);

