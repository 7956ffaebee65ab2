/*
 * Turns the parsed command line into one TypeChange and applies it, reporting each problem as it
 * is found. Control runs from the cheapest check to the costliest: the arguments are judged
 * against each other, then the installation is read, then the target folder is worked out by one
 * of three routes, and only then is anything changed. The helpers that yield a folder share one
 * convention: an empty string means stop, with the reason already reported by the helper. The
 * order matters, as the later steps rely on what the argument check has proved.
 */
#include "type_changer/command_line_change.h"

#include <windows.h>

#include <cctype>
#include <optional>

#include "base/text.h"
#include "common/directory_search.h"
#include "common/installation_types.h"
#include "common/path_text.h"
#include "common/run_outcome.h"
#include "common/shared_messages.h"
#include "install/modInstalar.h"
#include "type_changer/apply_changes.h"
#include "type_changer/frmTipoInst.h"
#include "type_changer/installation_choice.h"
#include "ui/message_box.h"

namespace {

// Kept without the slash, as the lookups in ProgramArguments use them; Argument() puts it in front
// for the messages.
constexpr const char* kTypeArgument = "tipo";
constexpr const char* kFolderArgument = "ubicacion";
constexpr const char* kServerArgument = "servidor";

std::string Argument(const char* name) { return std::string("/") + name; }

// The drive letter of a server folder as the window's drive list offers them: "M:\Tsl\" (or
// "M:", "M:\", "M:\Tsl"); nothing for any other text.
std::optional<char> ServerDriveLetter(const std::string& folder) {
  const std::string drive = folder.substr(0, 2);
  // The length test comes first: it guards drive[0] and drive[1], and also substr(2) below, which
  // throws on a text shorter than two characters. The cast is needed because isalpha is undefined
  // for a negative char, such as an accented letter.
  if (drive.size() != 2 || !std::isalpha(static_cast<unsigned char>(drive[0])) || drive[1] != ':') return {};
  const std::string rest = folder.substr(2);
  // The whole remainder must match, so "m:\tsl" leaves "\tsl" and gives 'M', while "M:\Tsl\Datos"
  // matches no form and gives nothing.
  for (const char* form : {"", "\\", "\\Tsl", "\\Tsl\\"})
    if (EqualsIgnoringCase(rest, form)) return static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  return {};
}

// A drive's folder ("D:\...") or a share's ("\\server\share\...").
// The program folder /ubicacion names, as "Cambiar ubicación" makes it of a folder the dialog
// can choose, which is one that exists; empty when the argument is rejected.
std::string ChosenProgramFolder(const std::string& chosen) {
  if (!IsFullPath(chosen)) {
    RejectArgument("La carpeta de " + Argument(kFolderArgument) + " debe escribirse completa, con su unidad: " + chosen);
    return {};
  }
  const std::string folder = ProgramFolderIn(chosen);
  if (const std::string refusal = ProgramFolderRefusal(folder); !refusal.empty()) {
    RejectArgument(refusal);
    return {};
  }
  const int parent = FileAttributesOf(ParentFolderOf(folder));
  if (parent < 0 || (parent & kAttrFolder) == 0) {
    RejectArgument("La carpeta " + ParentFolderOf(folder) + " no existe.");
    return {};
  }
  return folder;
}

// The server's program folder for a network terminal; empty when refused.
std::string ServerProgramFolder(const ProgramArguments& arguments, const InstallationAtStart& start) {
  const std::string title = frmTipoInst::Caption();
  if (arguments.Has(kServerArgument)) {
    // Dereferencing the optional is valid only because ArgumentsAgree has already rejected a
    // /servidor without a drive letter; call this function after it.
    const NetworkDriveCheck check = NamedServerDrive(*ServerDriveLetter(arguments.Value(kServerArgument)), start.VistaMode);
    if (check.location.empty()) {
      ShowRefusal(check.refusal, title, MB_ICONINFORMATION | MB_OK);
      return {};
    }
    // A refusal that comes with a location is only a notice: it is shown and the change goes on.
    if (!check.refusal.empty()) ui::ShowMessage(check.refusal, title, MB_ICONINFORMATION | MB_OK);
    return check.location;
  }
  // Staying a network terminal keeps the server it has.
  if (IsType(start.type, kTypeNetworkTerminal)) return start.location;
  // Reached only when a local installation becomes a terminal and no server was named.
  const std::string found = FindServerLocation();
  if (found.empty()) ShowRefusal(kNoServerMessage, title);
  return found;
}

// The arguments that can be judged without the machine; false once one is rejected.
bool ArgumentsAgree(const ProgramArguments& arguments) {
  const std::string type = arguments.Value(kTypeArgument);
  if (!arguments.Has(kTypeArgument)) {
    RejectArgument("Falta el argumento " + Argument(kTypeArgument) + " con el nuevo tipo de instalación.");
    return false;
  }
  if (!IsKnownType(type)) {
    RejectArgument("El tipo de instalación " + type + " no es MONOUSUARIO, SERVIDOR, SERVIDOR-SL ni RED.");
    return false;
  }
  // From here the type is known, so each folder argument can be held against it: /ubicacion goes
  // with the local types, /servidor with RED.
  const bool terminal = IsType(type, kTypeNetworkTerminal);
  if (terminal && arguments.Has(kFolderArgument)) {
    RejectArgument("El argumento " + Argument(kFolderArgument) + " es para un tipo local; para RED se usa " +
                   Argument(kServerArgument) + ".");
    return false;
  }
  if (!terminal && arguments.Has(kServerArgument)) {
    RejectArgument("El argumento " + Argument(kServerArgument) + " es solo para el tipo RED.");
    return false;
  }
  // Tested last, so that a local type with a malformed /servidor is told that the argument does
  // not apply rather than how to write it.
  if (arguments.Has(kServerArgument) && !ServerDriveLetter(arguments.Value(kServerArgument))) {
    RejectArgument("El argumento " + Argument(kServerArgument) +
                   " nombra la carpeta Tsl\\ de la unidad de red del servidor, como M:\\Tsl\\: " +
                   arguments.Value(kServerArgument));
    return false;
  }
  return true;
}

}  // namespace

// The argument table uses the constants above, but the usage text spells the names out: renaming
// an argument means changing both.
const ProgramCommandLine kTypeChangerCommandLine = {
    "Tsl110_TI",
    {{kTypeArgument, true}, {kFolderArgument, true}, {kServerArgument, true}},
    "Tsl110_TI.exe /tipo:TIPO [/ubicacion:CARPETA] [/servidor:CARPETA] /silencioso [/bitacora:ARCHIVO]\r\n\r\n"
    "/tipo:TIPO  el nuevo tipo de instalación, uno de:\r\n"
    "    MONOUSUARIO  (se registra como SERVIDOR)\r\n"
    "    SERVIDOR\r\n"
    "    SERVIDOR-SL  (SERVIDOR S/L)\r\n"
    "    RED  (TERMINAL DE RED LOCAL)\r\n"
    "/ubicacion:CARPETA  para un tipo local, una carpeta que exista: el programa se mueve a su carpeta Tsl\\ (a "
    "ella misma si se llama Tsl). Sin ella el programa se queda donde está, o va a la carpeta predeterminada si era "
    "RED.\r\n"
    "/servidor:CARPETA  para RED, la carpeta del programa en la unidad de red del servidor, como M:\\Tsl\\. Sin "
    "ella se busca el servidor en las unidades de red.\r\n"
    "/silencioso  aplica el cambio como \"Aplicar Cambios\", sin mostrar ninguna ventana y sin iniciar el "
    "programa; un servidor prepara su carpeta compartida.",
};

void ApplyCommandLineChange(const ProgramArguments& arguments) {
  if (!ArgumentsAgree(arguments)) return;
  InstallationAtStart start;
  // Zero means the installation was read; any other value is the refusal's number, and start must
  // not be used then.
  if (const long refusal = ReadInstallationAtStart(start); refusal != 0) {
    ShowNotInstalled(refusal);
    return;
  }
  // The start location goes along because TakeFilesAlong compares it with the target: when they
  // are equal, no file is copied.
  TypeChange change{CanonicalType(arguments.Value(kTypeArgument)), start.location, {}};
  if (IsType(change.type, kTypeNetworkTerminal))
    change.targetLocation = ServerProgramFolder(arguments, start);
  else if (arguments.Has(kFolderArgument))
    change.targetLocation = ChosenProgramFolder(arguments.Value(kFolderArgument));
  else
    change.targetLocation = LocalTypeLocation(start);
  // An empty target must never reach ApplyTypeChange, which would record it as the program folder.
  if (change.targetLocation.empty()) return;

  const std::string failure = ApplyTypeChange(change);
  if (!failure.empty()) ShowFailure(failure, frmTipoInst::Caption());
}
