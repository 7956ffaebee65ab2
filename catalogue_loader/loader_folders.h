// The folders the loader works with: given to its catalogue functions by the window, which
// owns them, as "Explorar" changes the scan folder.
#pragma once

#include <string>

#include "common/product.h"

struct LoaderFolders {
  std::string program;  // the program folder, ends with a backslash
  std::string scan;     // the folder whose company data files the grid lists, ends with a backslash

  // Program folder + "Empresas\": where the main program keeps its company data files.
  std::string ProgramCompanyFolder() const { return program + kCompanyFolder; }
};
