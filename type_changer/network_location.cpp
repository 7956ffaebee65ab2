/*
 * Tests a drive from the outside in: its type, the verifier file at its root, the program folder,
 * then the main executable. The first failing test returns at once with its own text and no
 * location, so a location comes back only when all four have passed.
 */
#include "type_changer/network_location.h"

#include <windows.h>

#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_operations.h"
#include "common/product.h"

namespace {

// What "La unidad X:\" is followed by when the drive is no network drive.
std::string NotANetworkDrive(int driveType) {
  switch (driveType) {
    case DRIVE_NO_ROOT_DIR: return " no existe";
    case DRIVE_REMOVABLE: return " es un disco Flexible o una unidad Removible y no es una unidad Conectada a Red";
    case DRIVE_FIXED: return " es un disco duro local y no es una unidad Conectada a Red";
    case DRIVE_CDROM: return " es una unidad CD-ROM y no es una unidad Conectada a Red";
    case DRIVE_RAMDISK: return " es una unidad RAM y no es una unidad Conectada a Red";
  }
  // DRIVE_UNKNOWN ends here; DRIVE_REMOTE would too, but the caller rules it out first.
  return " no es una unidad Conectada a Red";
}

bool Found(const std::string& pattern, int mask) { return !FirstDirectoryEntry(pattern, mask).empty(); }

}  // namespace

NetworkDriveCheck CheckNetworkDrive(const std::string& drive) {
  // Only the first character counts, so "x", "x:" and "x:\Tsl\" all test the root "x:\".
  const std::string root = drive.substr(0, 1) + ":\\";
  const std::string program = ProductNameAndVersion();
  const std::string folder = root + kProgramFolderName;

  const int driveType = DriveTypeOf(root);
  if (driveType != DRIVE_REMOTE) return {.refusal = "La unidad " + root + NotANetworkDrive(driveType)};
  if (!Found(root + kServerVerifierFile, kAttrNormal))
    return {.refusal = "No se puede localizar el archivo verificador de la instalación en el servidor de " + program};
  if (!Found(folder, kAttrFolder)) return {.refusal = "No se puede localizar el directorio de " + program};
  if (!Found(folder + "\\" + kMainProgramFile, kAttrNormal))
    return {.refusal = "No se puede localizar el archivo ejecutable de " + program};
  // Upper-casing touches the root alone: "x" gives "X:\" followed by the folder name as the
  // constant spells it.
  return {.location = ToUpper(root) + kProgramFolderName + "\\"};
}
