/*
 * Reads folders from settings files, passing each value through AsFolder; the two fixed readers
 * share the install settings file and the location key and differ only in section.
 */
#include "common/program_folder.h"

#include "common/path_text.h"
#include "common/product.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"

std::string ReadFolderSetting(const std::string& fileName, const std::string& section, const std::string& key) {
  return AsFolder(ReadIniValue(fileName, section, key));
}

std::string ReadProgramFolder() { return ReadFolderSetting(kInstallSettingsFile, kInstallSection, kLocationKey); }

std::string ReadDatabaseFolder() { return ReadFolderSetting(kInstallSettingsFile, kDatabaseSection, kLocationKey); }
