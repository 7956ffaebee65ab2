/*
 * Builds a small server installation on disk for a test to run against, and reads it back as a map
 * from relative path to contents. A test usually takes one such map before the run and one after,
 * and compares them directly or through FilesLost. The settings go to one file, Tessa110.ina,
 * shared by all installations: the one made last sets the folders, and the first one destroyed
 * deletes the file for the others too.
 */
#include "tests/share_check/share_check_installation.h"

#include <windows.h>

#include "base/text.h"
#include "common/settings_file.h"

std::string FilesLost(const InstallationFiles& before, const InstallationFiles& after) {
  std::string lost;
  for (const auto& [path, contents] : before) {
    auto kept = after.find(path);
    if (kept == after.end()) lost += path + " is missing; ";
    else if (kept->second != contents) lost += path + " has other contents; ";
  }
  return lost;
}

// The databases start out in the program folder; the second volume's folder replaces that before
// any setting or file is written.
ShareCheckInstallation::ShareCheckInstallation(DatabaseFolder databases)
    : programFolder_(root_.path() + "Tessaline\\"), databaseFolder_(programFolder_) {
  MakeFolder(programFolder_);
  if (databases == DatabaseFolder::kAnotherVolume) {
    anotherVolume_ = std::make_unique<TempFolder>(AnotherVolumeFolder());
    databaseFolder_ = anotherVolume_->path();
  }
  SetSetting("Tessa110", "Ubicacion", programFolder_);
  SetSetting("Base de Datos", "Ubicacion", databaseFolder_);
  SetSetting("Tessa110", "TipoSeguridad", "SERVIDOR");
  CreateFileAt(programFolder_ + "Tessa110.exe");
  CreateFileAt(databaseFolder_ + "Tslems.md_");
  CreateFileAt(databaseFolder_ + "TsleEM.md_");
}

ShareCheckInstallation::~ShareCheckInstallation() { DeleteFileW(Widen(WindowsFolder() + "Tessa110.ina").c_str()); }

void ShareCheckInstallation::SetSetting(const std::string& section, const std::string& key,
                                        const std::string& value) const {
  WriteIniValue("Tessa110.ina", section, key, value, false);
}

std::string ShareCheckInstallation::Setting(const std::string& section, const std::string& key) const {
  return ReadIniValue("Tessa110.ina", section, key);
}

// FALSE lets the copy replace the text file the constructor put under this name.
void ShareCheckInstallation::CreateMainProgram() const {
  CopyFileW(Widen(ProgramsFolder() + "stub_main.exe").c_str(), Widen(programFolder_ + "Tessa110.exe").c_str(), FALSE);
}

void ShareCheckInstallation::CreateFileAt(const std::string& path) const {
  // The full path is part of the contents, so a file restored to the wrong place shows up as a
  // difference.
  WriteWholeFile(path, "contents of " + path + std::string(1000, '.'));
}

InstallationFiles ShareCheckInstallation::Files() const {
  InstallationFiles files = FilesBelow(root_.path());
  if (anotherVolume_) {
    // The prefix holds characters no Windows file name can have, so these keys never clash with
    // those of the root folder.
    for (const auto& [name, contents] : FilesBelow(anotherVolume_->path())) files[kAnotherVolumeFiles + name] = contents;
  }
  return files;
}

std::string ShareCheckInstallation::Relative(const std::string& path) const {
  for (const auto& [base, key] : {std::pair<std::string, std::string>{root_.path(), ""},
                                  {anotherVolume_ ? anotherVolume_->path() : "", kAnotherVolumeFiles}}) {
    // Every path starts with an empty string, so without the first test a missing second volume
    // would claim paths outside the root.
    if (!base.empty() && path.starts_with(base)) return key + path.substr(base.size());
  }
  return path;
}
