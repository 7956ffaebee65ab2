// Folders the programs read from the settings files: a value written without its final
// backslash ("C:\Tessaline") still names the folder, so every folder is read through here and
// paths are then built by plain concatenation.
#pragma once

#include <string>

// A folder value of a settings file, with its final backslash; empty when the value is.
std::string ReadFolderSetting(const std::string& fileName, const std::string& section, const std::string& key);

// The main program's folder: Ubicacion of section Tessa110 in Tessa110.ina.
std::string ReadProgramFolder();
// The database folder: Ubicacion of section "Base de Datos" in Tessa110.ina.
std::string ReadDatabaseFolder();
