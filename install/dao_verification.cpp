// pfaVerifDAO: the main program needs DAO 3.5 or 3.6; when the system does not say where they
// live, the library is looked for in the standard shared folder and recorded for DAO.
#include <windows.h>

#include <exception>

#include "base/app_error.h"
#include "base/text.h"
#include "common/directory_search.h"
#include "common/path_text.h"
#include "common/product.h"
#include "common/registry.h"
#include "common/run_outcome.h"
#include "common/system_folders.h"
#include "install/modInstalar.h"

namespace {

constexpr const char* kStandardDaoFolder = "C:\\Archivos de programa\\Archivos comunes\\Microsoft Shared\\DAO\\";
// In search order.
constexpr const char* kDao35 = "DAO350.DLL";
constexpr const char* kDao36 = "dao360.dll";

// The library's name as the folder holds it; empty when neither is there.
std::string FindDaoLibrary(const std::string& folder) {
  std::string found = FirstDirectoryEntry(folder + kDao35, kAttrNormal);
  if (!EqualsIgnoringCase(found, kDao35)) found = FirstDirectoryEntry(folder + kDao36, kAttrNormal);
  if (EqualsIgnoringCase(found, kDao35) || EqualsIgnoringCase(found, kDao36)) return found;
  return {};
}

int VerifyDao() {
  if (!DaoFolder().empty()) return 0;

  std::string folder = CommonFilesFolder();
  if (folder.empty()) {
    folder = kStandardDaoFolder;
  } else {
    AddTrailingBackslash(folder);
    folder += kDaoBelowCommonFiles;
  }
  const std::string library = FindDaoLibrary(folder);
  if (library.empty()) {
    ShowFailure("No ha sido posible localizar la librería DAO 3.60", "Verificación de Librerías");
    throw ProgramEnd{};
  }

  RegistryKey key;
  if (OpenRegistryKey(HKEY_LOCAL_MACHINE, key, kDaoRegistryKey, false, "", "", "", false))
    QueryRegistryValue(key, "Path", "", "", true, folder + library);
  return 0;
}

std::string ErrorTitle(DaoCheckCaller caller) {
  return caller == DaoCheckCaller::Verifier ? ProductNameAndVersion() : ProductNameAndVersionNumber();
}

void ReportFailure(DaoCheckCaller caller, const AppError& error) {
  ShowFailure("Error al realizar verificación de DAO 3.60", error, ErrorTitle(caller));
}

}  // namespace

int pfaVerifDAO(DaoCheckCaller caller) {
  try {
    return VerifyDao();
  } catch (const AppError& error) {
    ReportFailure(caller, error);
  } catch (const std::exception& error) {
    ReportFailure(caller, UnexpectedError(error));
  }
  return -1;
}
