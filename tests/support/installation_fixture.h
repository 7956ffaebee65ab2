// A program folder with the main program's file, its settings in the Windows folder and its
// company-selection database, removed again at the end.
#pragma once

#include <functional>
#include <string>

#include "tests/support/test_files.h"
#include "tools/sample/sample_databases.h"

class InstallationFixture {
 public:
  // Writes Ubicacion = the program folder (with its trailing backslash) into Tessa110.ina.
  InstallationFixture();
  ~InstallationFixture();
  InstallationFixture(const InstallationFixture&) = delete;
  InstallationFixture& operator=(const InstallationFixture&) = delete;

  const std::string& programFolder() const { return folder_.path(); }
  std::string CataloguePath() const { return folder_.path() + "Tslems.md_"; }
  std::string MainProgramPath() const { return folder_.path() + "Tessa110.exe"; }

  void CreateCatalogue(const sample::Catalogue& contents = {}) const;
  // The main program's file: the stand-in that records its starts.
  void CreateMainProgram() const;
  void SetLocation(const std::string& location) const;
  // IsLog of every user, in row order.
  std::vector<bool> LoggedInUsers() const;

 private:
  TempFolder folder_;
};

// Removes what recording an installation may leave in the prefix: Tessa110.ina and Velmora.INI,
// the maker's key with the program's, the App Paths and uninstall entries, the Start-menu group
// of both menus, the desktop copies of the main shortcut and the default local program folders.
void RemoveInstallationTraces();

// Today's date as FechaUltimaInst holds it ("5 de Enero del 2026"), from the system's clock.
std::string TodayAsInstallationDate();

// Runs `start` once for each way the settings can fail to lead to the main program (its file
// missing, an empty location, no settings file) and expects
// just the one not-found message, with the given title, and an untouched catalogue.
void ExpectMainProgramNotFound(const InstallationFixture& install, const std::function<void()>& start,
                               const std::string& title);
