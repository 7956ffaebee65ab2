// Message texts that more than one program shows.
#pragma once

#include <string>

// The type changer's and the verifier's: the program's registry or settings do not say how the
// main program is installed.
inline constexpr const char* kProgramRegistryError = "Error al abrir el registro del programa.";

// kProgramRegistryError, a line break, then "Error # <number>; El programa no ha sido instalado
// debidamente.": the installation type or folder could not be found.
std::string NotInstalledMessage(long errorNumber);
