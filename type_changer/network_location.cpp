// CheckNetworkDrive: whether the drive the administrator named is the server's share of an
// installation, as a network terminal sees it.
#include "base/text.h"
#include "common/directory_search.h"
#include "common/file_operations.h"
#include "common/product.h"
#include "type_changer/frmTipoInst.h"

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
  return " no es una unidad Conectada a Red";
}

bool Found(const std::string& pattern, int mask) { return !FirstDirectoryEntry(pattern, mask).empty(); }

}  // namespace

std::string frmTipoInst::CheckNetworkDrive(const std::string& drive) {
  const std::string root = drive.substr(0, 1) + ":\\";
  const std::string program = ProductNameAndVersion();
  const std::string folder = root + kProgramFolderName;

  const int driveType = DriveTypeOf(root);
  std::string refusal;
  if (driveType != DRIVE_REMOTE) {
    refusal = "La unidad " + root + NotANetworkDrive(driveType);
  } else if (!Found(root + kServerVerifierFile, kAttrNormal)) {
    refusal = "No se puede localizar el archivo verificador de la instalación en el servidor de " + program;
  } else if (!Found(folder, kAttrFolder)) {
    refusal = "No se puede localizar el directorio de " + program;
  } else if (!Found(folder + "\\" + kMainProgramFile, kAttrNormal)) {
    refusal = "No se puede localizar el archivo ejecutable de " + program;
  }
  if (!refusal.empty()) {
    Say(refusal, MB_ICONINFORMATION | MB_OK);
    return {};
  }
  return ToUpper(root) + kProgramFolderName + "\\";
}
