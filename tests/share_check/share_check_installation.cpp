#include "tests/share_check/share_check_installation.h"

#include <windows.h>

#include "common/settings_file.h"
#include "common/text.h"

namespace {

void CollectFiles(const std::string& base, const std::string& relative, InstallationFiles& files) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Widen(base + relative + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Narrow(data.cFileName);
    if (name == "." || name == "..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      CollectFiles(base, relative + name + "\\", files);
    } else {
      files[relative + name] = ReadWholeFile(base + relative + name);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

}  // namespace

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
  InstallationFiles files;
  CollectFiles(root_.path(), "", files);
  return files;
}
