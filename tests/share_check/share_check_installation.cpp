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

ShareCheckInstallation::ShareCheckInstallation() : programFolder_(root_.path() + "Tessaline\\") {
  MakeFolder(programFolder_);
  SetSetting("Tessa110", "Ubicacion", programFolder_);
  SetSetting("Base de Datos", "Ubicacion", programFolder_);
  SetSetting("Tessa110", "TipoSeguridad", "SERVIDOR");
  CreateFileAt(programFolder_ + "Tessa110.exe");
  CreateFileAt(programFolder_ + "Tslems.md_");
  CreateFileAt(programFolder_ + "TsleEM.md_");
}

ShareCheckInstallation::~ShareCheckInstallation() { DeleteFileW(Widen(WindowsFolder() + "Tessa110.ina").c_str()); }

void ShareCheckInstallation::SetSetting(const std::string& section, const std::string& key,
                                        const std::string& value) const {
  WriteIniValue("Tessa110.ina", section, key, value, false);
}

std::string ShareCheckInstallation::Setting(const std::string& section, const std::string& key) const {
  return ReadIniValue("Tessa110.ina", section, key);
}

void ShareCheckInstallation::CreateMainProgram() const {
  CopyFileW(Widen(ProgramsFolder() + "stub_main.exe").c_str(), Widen(programFolder_ + "Tessa110.exe").c_str(), FALSE);
}

void ShareCheckInstallation::CreateFileAt(const std::string& path) const {
  WriteWholeFile(path, "contents of " + path + std::string(1000, '.'));
}

InstallationFiles ShareCheckInstallation::Files() const {
  return FilesBelow(root_.path());
}
