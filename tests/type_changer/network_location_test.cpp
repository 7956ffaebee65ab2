// CheckNetworkDrive, with no window, against the drives of this test's prefix: A: floppy, C: local disk,
// D: CD-ROM, M: and N: network drives, R: a RAM disk, Q: none.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "tests/type_changer/type_changer_fixture.h"
#include "type_changer/network_location.h"

namespace {

// Closes the refusal of a drive that exists but is of another kind (C:, a:, D: and R: below). A
// missing drive and an incomplete share have texts of their own.
const std::string kNotNetwork = " y no es una unidad Conectada a Red";

// In each case either `location` or `refusal` is empty, and both are compared, so an accepted
// drive must also come back without any refusal text.
struct DriveCase {
  const char* drive;
  std::function<void()> prepare;
  std::string location;  // empty: refused with `refusal`
  std::string refusal;
};

TEST(CheckNetworkDrive, AcceptsOnlyANetworkDriveShowingTheWholeInstallation) {
  // The drive may be a bare letter or a path: "m" is accepted as M:\Tsl\, while the refusal of "a"
  // keeps its lower case. Each of the last three shares lacks something else, and where both the
  // folder and the program are missing, the folder is the one reported.
  const DriveCase cases[] = {
      {"m", [] { CreateServerShare("M:\\"); }, "M:\\Tsl\\", ""},
      {"N:\\Tsl\\", [] { CreateServerShare("N:\\"); }, "N:\\Tsl\\", ""},
      {"C", [] { CreateServerShare("C:\\"); }, "", "La unidad C:\\ es un disco duro local" + kNotNetwork},
      {"Q", [] {}, "", "La unidad Q:\\ no existe"},
      {"a", [] {}, "", "La unidad a:\\ es un disco Flexible o una unidad Removible" + kNotNetwork},
      {"D", [] { CreateServerShare("D:\\"); }, "", "La unidad D:\\ es una unidad CD-ROM" + kNotNetwork},
      {"R", [] {}, "", "La unidad R:\\ es una unidad RAM" + kNotNetwork},
      {"M", [] { CreateServerShare("M:\\", false, true, true); }, "",
       "No se puede localizar el archivo verificador de la instalación en el servidor de Tessaline v 1.10"},
      {"M", [] { CreateServerShare("M:\\", true, false, false); }, "",
       "No se puede localizar el directorio de Tessaline v 1.10"},
      {"M", [] { CreateServerShare("M:\\", true, true, false); }, "",
       "No se puede localizar el archivo ejecutable de Tessaline v 1.10"},
  };
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(std::string(c.drive) + " " + c.refusal);
    CleanPrefix();
    // The "C" case puts its share on the local disk itself, so its marker file and folder are
    // removed by name.
    DeleteFileW(L"C:\\Tessa110r.ina");
    RemoveTree("C:\\Tsl");
    c.prepare();
    const NetworkDriveCheck check = CheckNetworkDrive(c.drive);
    EXPECT_EQ(check.location, c.location);
    EXPECT_EQ(check.refusal, c.refusal);
  }
  CleanPrefix();
  DeleteFileW(L"C:\\Tessa110r.ina");
  RemoveTree("C:\\Tsl");
}

}  // namespace
