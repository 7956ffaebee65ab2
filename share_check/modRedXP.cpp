#include "share_check/modRedXP.h"

#include <memory>

#include "base/app_error.h"
#include "base/text.h"
#include "common/file_operations.h"
#include "common/installation_types.h"
#include "common/product.h"
#include "common/program_command_line.h"
#include "common/program_entry.h"
#include "common/program_folder.h"
#include "common/program_start.h"
#include "common/run_lock.h"
#include "common/run_outcome.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/suite_programs.h"
#include "common/unattended_run.h"
#include "share_check/file_recreation.h"
#include "share_check/frmIniciando.h"
#include "ui/message_box.h"
#include "ui/pending_events.h"

namespace {

constexpr double kUnattendedWaitSeconds = 3;

const ProgramCommandLine kCommandLine = {
    "Tsl110_redXP",
    {},
    "Tsl110_redXP.exe [/silencioso] [/bitacora:ARCHIVO]\r\n\r\n"
    "/silencioso  efectúa la Verificación de Compartición sin preguntar, sin mostrar ninguna ventana y sin "
    "iniciar el programa al terminar.",
};
// One run at a time per installation, from the first look at its files to the last change.
const char* const kLockPurpose = "Tsl110_redXP";

const char* const kAlreadyDone = "Este procedimiento ya ha sido efectuado. ¿ Desea efectuarlo nuevamente ?";
const char* const kAlreadyRunning =
    "La Verificación de Compartición ya se está efectuando en este equipo. Espere a que termine antes de efectuarla "
    "nuevamente.";
const char* const kSucceeded =
    "Modifcación realizada con éxito, ejecute el programa nuevamente en las terminales de red para verificar que los "
    "cambios fueron efectuados exitosamente.";

std::string ProgramMissing() {
  return "El Programa " + ProductNameAndVersion() + " no se encuentra en la ubicación especificada.";
}
std::string DatabaseMissing() {
  return "La Base de Datos del Programa " + ProductNameAndVersion() + " no se encuentra en la ubicación especificada.";
}
std::string NotAServer() {
  return "Este programa es exclusivamente para Servidor de Red para " + ProductNameAndVersion() +
         " en la Plataforma Windows XP, Favor de Verificar...";
}
std::string WindowCaption() {
  return "Verificación de Compartición de " + std::string(kProductName) + " para Windows XP";
}

std::string KeptCopies(const std::vector<LeftoverCopy>& kept) {
  std::string text =
      "Una verificación anterior se interrumpió y dejó copias completas de archivos que no se devolvieron a su lugar, "
      "porque no se sabe con certeza de dónde vienen o porque en su lugar hay otro archivo. Se conservan sin cambios:";
  for (const LeftoverCopy& copy : kept)
    text += kLineBreak + copy.path + (copy.origin.empty() ? "" : " (copia de " + copy.origin + ")");
  return text;
}

// The file named, the system's reason and, when the file is gone, where its only copy waits.
std::string NotRecreated(const RecreationFailure& failure) {
  std::string text = "Error al volver a crear el archivo : " + failure.path + kLineBreak + failure.error.Format();
  if (!failure.onlyCopy.empty())
    text += std::string(kLineBreak) + "La única copia completa del archivo se encuentra en : " + failure.onlyCopy;
  return text;
}

std::string ReadSetting(const char* section, const char* key) { return ReadIniValue(kInstallSettingsFile, section, key); }

// "Instalacion", "I", ...: written by the verifier or the type changer as they hand over.
bool MarksUnattended(const std::string& sharedCheck) { return StartsWithIgnoringCase(sharedCheck, "I"); }
// "Si", "S", ...: written by an earlier run of this program.
bool MarksDone(const std::string& sharedCheck) { return StartsWithIgnoringCase(sharedCheck, "S"); }

// How the run was started, which decides what it shows and how it ends.
enum class Mode {
  ByHand,      // asks before repeating, shows its progress and its result
  HandedOver,  // SharedCheck = "Instalacion": waits a moment, shows only errors, starts the main program
  CommandLine  // /silencioso: shows nothing; its program start starts no main program (unattended_run.h)
};

Mode ModeOfRun() {
  if (RunsUnattended()) return Mode::CommandLine;
  if (MarksUnattended(ReadSetting(kInstallSection, kSharedCheckKey))) return Mode::HandedOver;
  return Mode::ByHand;
}

struct Run {
  Mode mode = Mode::ByHand;
  std::string programFolder;
  std::string databaseFolder;
};

// The end of a run that did not ask: the main program takes over when it is there.
void Finish(const Run& run) {
  const std::string mainProgram = run.programFolder + kMainProgramFile;
  if (IsPresent(mainProgram)) StartProgram(mainProgram);
}

// A refused check: the message, recorded only from a command line; a handed-over run shows none
// and finishes.
void Refuse(const Run& run, const std::string& message) {
  if (run.mode != Mode::HandedOver) return ShowRefusal(message, kProductName);
  NoteOutcome(RunOutcome::Refused);
  Finish(run);
}

// Throws RecreationFailure.
void RecreateFiles(const Run& run, const std::vector<FileToRecreate>& files) {
  CreateFolderPath(run.programFolder + kToolFolder);
  CreateFolderPath(run.databaseFolder + kToolFolder);
  for (const FileToRecreate& file : files) {
    if (file.always || IsPresent(file.path)) RecreateFile(file.path, file.temporaryPath);
  }
}

}  // namespace

int RunShareCheckProgram(const std::vector<std::string>& arguments) {
  return RunWithCommandLine(kCommandLine, arguments, [](const ProgramArguments&) { StartShareCheck(); });
}

void StartShareCheck() {
  Run run;
  run.mode = ModeOfRun();
  if (run.mode == Mode::HandedOver) {
    ui::ProcessPendingEvents();
    WaitSeconds(kUnattendedWaitSeconds);
  }

  run.programFolder = ReadProgramFolder();
  run.databaseFolder = ReadDatabaseFolder();
  // A second run, by hand or handed over, while one is under way changes nothing.
  const RunLock lock(kLockPurpose, run.programFolder);
  if (!lock.held()) {
    // Handed over, it simply ends: the run under way starts the main program.
    if (run.mode == Mode::HandedOver) return NoteOutcome(RunOutcome::Refused);
    return ShowRefusal(kAlreadyRunning, kProductName);
  }

  const std::vector<FileToRecreate> files = FilesToRecreate(run.programFolder, run.databaseFolder);
  const std::string toolFolder = run.programFolder + kToolFolder;
  // A file that an earlier run left only as its copy in Lib\ counts as there: it is put back
  // once the run is under way. A refused run touches nothing.
  const std::vector<LeftoverCopy> leftovers = FindLeftoverCopies(files, toolFolder);
  auto present = [&](const std::string& path) { return IsPresent(path) || WillBePutBack(path, leftovers); };

  if (!present(run.programFolder + kMainProgramFile)) return Refuse(run, ProgramMissing());
  if (!present(run.databaseFolder + kCatalogueFile) || !present(run.databaseFolder + kSecondDatabaseFile)) {
    return Refuse(run, DatabaseMissing());
  }
  // Servers and single-user installations; network terminals and unknown types are refused.
  if (!IsLocalType(ReadSetting(kInstallSection, kTypeKey))) return Refuse(run, NotAServer());
  if (run.mode == Mode::ByHand && MarksDone(ReadSetting(kInstallSection, kSharedCheckKey)) &&
      ui::ShowMessage(kAlreadyDone, kProductName, MB_ICONERROR | MB_YESNO | MB_DEFBUTTON1) != IDYES) {
    return;
  }

  // Copies kept are told, but the run goes on and ends well: they are no failure of this run.
  const std::vector<LeftoverCopy> kept = PutBackLeftoverCopies(files, leftovers, toolFolder);
  if (!kept.empty()) ui::ShowMessage(KeptCopies(kept), kProductName, MB_ICONERROR | MB_OK);

  std::unique_ptr<frmIniciando> window;
  if (run.mode != Mode::CommandLine) {
    window = std::make_unique<frmIniciando>();
    window->SetTitle(WindowCaption());
    PaintProgress(window->picStatus(), 1, "Validando", false);
    window->Show();
  }

  try {
    RecreateFiles(run, files);
  } catch (const RecreationFailure& failure) {
    // The remaining files are left alone, SharedCheck keeps its value and nothing is started.
    ShowFailure(NotRecreated(failure), kProductName, MB_ICONERROR | MB_OK, window ? window->handle() : nullptr);
    return;
  }

  WriteIniValue(kInstallSettingsFile, kInstallSection, kSharedCheckKey, kSharedCheckDone, false);
  if (run.mode == Mode::ByHand) {
    ui::ShowMessage(kSucceeded, kProductName, MB_ICONINFORMATION | MB_OK, window->handle());
  } else {
    window.reset();
    Finish(run);
  }
}
