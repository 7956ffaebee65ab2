/*
 * Turns the recorded installation into the folder each choice would lead to.
 * ReadInstallationAtStart has to return 0 before the default folders are asked for, because they
 * depend on the VistaMode and proposal it fills in last. The functions after LocalTypeLocation
 * don't use that record and work only on the path or drive letter passed in.
 */
#include "type_changer/installation_choice.h"

#include "base/text.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/program_folder.h"
#include "common/registry.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/shared_messages.h"
#include "common/windows_version.h"

namespace {

constexpr const char* kRegistryCheckText = "Verificación del registro del sistema";

// Windows Vista and the versions that report themselves like it, or a machine the installation
// marks as one (registry value Vista = "Si" or "S").
bool IsVistaClass() {
  if (StartsWithIgnoringCase(WindowsVersionName(), "WVista")) return true;
  RegistryKey key;
  // A key that cannot be opened counts as not Vista-class, so the marker can only add machines to
  // those recognised by version name.
  if (!OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kProgramRegistryKey, false, kRegistryCheckText, kRegistryCheckText,
                       "", true))
    return false;
  const std::string vista = QueryRegistryValue(key, "Vista", kRegistryCheckText, kRegistryCheckText, false, "");
  return EqualsIgnoringCase(vista, "Si") || EqualsIgnoringCase(vista, "S");
}

std::string ProgramFolderName() { return std::string(kProgramFolderName) + "\\"; }

}  // namespace

long ReadInstallationAtStart(InstallationAtStart& start) {
  start.type = ReadIniValue(kInstallSettingsFile, kInstallSection, kTypeKey);
  start.location = ReadProgramFolder();
  // Type and location are both stored before either is judged, so after 300 or 301 they show what
  // was read, while VistaMode and proposal keep their earlier values.
  if (!IsKnownType(start.type)) return 300;
  if (start.location.empty()) return 301;
  start.VistaMode = IsVistaClass();
  start.proposal = ProposeProgramFolder();
  return 0;
}


std::string DefaultLocalFolder(const InstallationAtStart& start) {
  if (start.proposal.found) return start.proposal.folder;
  if (!start.VistaMode) return StandardProgramFolder();
  return MakerRootProgramFolder();
}

std::string LocalTypeLocation(const InstallationAtStart& start) {
  return IsType(start.type, kTypeNetworkTerminal) ? DefaultLocalFolder(start) : start.location;
}

std::string ProgramFolderIn(std::string folder) {
  // The backslash must come first because the name compared below ends in one: "D:\Tsl" becomes
  // "D:\Tsl\" and is kept, while "D:\Data" becomes "D:\Data\Tsl\".
  AddTrailingBackslash(folder);
  if (!EndsWithIgnoringCase(folder, ProgramFolderName())) folder += ProgramFolderName();
  return folder;
}

std::string ProgramFolderRefusal(const std::string& programFolder) {
  // Settings and registry hold ANSI text: such a folder could only be recorded mangled.
  if (!FitsAnsiCodePage(programFolder))
    return "La carpeta " + programFolder +
           " no puede ser la ubicación del programa: su nombre tiene caracteres que no caben en la configuración de "
           "Windows. Elige otra carpeta.";
  return {};
}

NetworkDriveCheck NamedServerDrive(char letter, bool vistaMode) {
  NetworkDriveCheck check = CheckNetworkDrive(std::string(1, letter));
  // This fills only the location, so location and refusal can both be set; whether a drive was
  // taken shows in the location, not in an empty refusal.
  if (check.location.empty() && vistaMode) check.location = std::string(1, letter) + ":\\" + ProgramFolderName();
  return check;
}
