// Message texts and boxes that more than one program shows.
#pragma once

// The type changer's and the verifier's: the program's registry or settings do not say how the
// main program is installed.
inline constexpr const char* kProgramRegistryError = "Error al abrir el registro del programa.";

// The error box, titled with the product name, of an installation whose type or folder could not
// be found: kProgramRegistryError, a line break, then "Error # <number>; El programa no ha sido
// instalado debidamente.". A refusal (run_outcome.h).
void ShowNotInstalled(long errorNumber);
