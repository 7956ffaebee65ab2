// A server installation for the share check, one level below a temporary folder so that the
// folder one level up is the test's own: settings, the main program, the two databases and,
// on request, background images. Every file holds contents of its own.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "tests/support/test_files.h"

using InstallationFiles = std::map<std::string, std::string>;  // relative path -> contents

// The files of `before` that `after` lacks or holds with other contents ("" when none): what a
// run that failed lost. Copies it left besides do not count.
std::string FilesLost(const InstallationFiles& before, const InstallationFiles& after);

// Where the installation's two databases are.
enum class DatabaseFolder {
  kProgramFolder,
  // A folder of its own on another volume than the program folder (and Lib\).
  kAnotherVolume,
};

// The key prefix of the files of a database folder on another volume in Files().
inline constexpr const char* kAnotherVolumeFiles = "<otro volumen>\\";

class ShareCheckInstallation {
 public:
  // Type SERVIDOR, no SharedCheck, the databases in `databases`.
  explicit ShareCheckInstallation(DatabaseFolder databases = DatabaseFolder::kProgramFolder);
  ~ShareCheckInstallation();
  ShareCheckInstallation(const ShareCheckInstallation&) = delete;
  ShareCheckInstallation& operator=(const ShareCheckInstallation&) = delete;

  const std::string& parentFolder() const { return root_.path(); }
  const std::string& programFolder() const { return programFolder_; }
  const std::string& databaseFolder() const { return databaseFolder_; }
  std::string LibFolder() const { return programFolder_ + "Lib\\"; }

  void SetSetting(const std::string& section, const std::string& key, const std::string& value) const;
  std::string Setting(const std::string& section, const std::string& key) const;
  std::string SharedCheck() const { return Setting("Tessa110", "SharedCheck"); }

  // The stand-in main program, which records its starts beside itself (otherwise the main
  // program's file holds text like the others).
  void CreateMainProgram() const;
  // Writes "<name> of <path>"-like contents that tell the file apart.
  void CreateFileAt(const std::string& path) const;

  // Every file below the parent folder, and those of a database folder on another volume, keyed
  // kAnotherVolumeFiles + their name.
  InstallationFiles Files() const;
  // The path relative to the parent folder, or, in a database folder on another volume, as
  // Files() keys it.
  std::string Relative(const std::string& path) const;

 private:
  TempFolder root_;
  std::unique_ptr<TempFolder> anotherVolume_;
  std::string programFolder_;
  std::string databaseFolder_;
};

