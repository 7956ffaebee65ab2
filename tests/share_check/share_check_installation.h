// A server installation for the share check, one level below a temporary folder so that the
// folder one level up is the test's own: settings, the main program, the two databases and,
// on request, background images. Every file holds contents of its own.
#pragma once

#include <map>
#include <string>

#include "tests/support/test_files.h"

using InstallationFiles = std::map<std::string, std::string>;  // relative path -> contents

// The files of `before` that `after` lacks or holds with other contents ("" when none): what a
// run that failed lost. Copies it left besides do not count.
std::string FilesLost(const InstallationFiles& before, const InstallationFiles& after);

class ShareCheckInstallation {
 public:
  // Type SERVIDOR, no SharedCheck, the database folder equal to the program folder.
  ShareCheckInstallation();
  ~ShareCheckInstallation();
  ShareCheckInstallation(const ShareCheckInstallation&) = delete;
  ShareCheckInstallation& operator=(const ShareCheckInstallation&) = delete;

  const std::string& parentFolder() const { return root_.path(); }
  const std::string& programFolder() const { return programFolder_; }
  std::string LibFolder() const { return programFolder_ + "Lib\\"; }

  void SetSetting(const std::string& section, const std::string& key, const std::string& value) const;
  std::string Setting(const std::string& section, const std::string& key) const;
  std::string SharedCheck() const { return Setting("Tessa110", "SharedCheck"); }

  // The stand-in main program, which records its starts beside itself (otherwise the main
  // program's file holds text like the others).
  void CreateMainProgram() const;
  // Writes "<name> of <path>"-like contents that tell the file apart.
  void CreateFileAt(const std::string& path) const;

  // Every file below the parent folder.
  InstallationFiles Files() const;

 private:
  TempFolder root_;
  std::string programFolder_;
};

