// The hand-over at the end of an installation change: the share check for a server, which
// starts the main program itself once the share is prepared, or the main program.
#include "common/change_record.h"
#include "common/directory_search.h"
#include "common/file_presence.h"
#include "common/installation_types.h"
#include "common/product.h"
#include "common/program_start.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/suite_programs.h"
#include "common/unattended_run.h"
#include "common/windows_version.h"
#include "install/installation_steps.h"
#include "install/modInstalar.h"
#include "ui/pending_events.h"

namespace {

// Windows 2000 on the NT line.
constexpr double kWindows2000 = 205;

// Unattended, the share check runs unattended too and is waited for: its outcome is the run's.
// The main program is never started.
void RunShareCheckToEnd(const std::string& shareCheck) {
  std::vector<std::string> arguments = {"/silencioso"};
  if (ChangeRecordStarted()) arguments.push_back("/bitacora:" + ChangeRecordPath());
  DWORD exitCode = 0;
  if (!RunProgramToEnd(shareCheck, arguments, exitCode)) {
    RecordMessage("No se pudo iniciar " + shareCheck);
    NoteOutcome(RunOutcome::StepFailed);
    return;
  }
  if (exitCode == static_cast<DWORD>(RunOutcome::Done)) return;
  NoteOutcome(exitCode == static_cast<DWORD>(RunOutcome::Refused) ? RunOutcome::Refused : RunOutcome::StepFailed);
}

}  // namespace

void StartNextProgram(const std::string& installationType, const std::string& programFolder) {
  const std::string mainProgram = programFolder + kMainProgramFile;
  if (!IsServerType(installationType) || WindowsVersionNumber() < kWindows2000) {
    if (RunsUnattended()) return;
    StartProgram(mainProgram);
    return;
  }
  const std::string shareCheck = programFolder + kShareCheckProgram;
  if (FileExists(shareCheck, kAttrNormal, true)) {
    // Makes the share check run unattended; should the write fail, it still runs, asking.
    WriteIniValue(kInstallSettingsFile, kInstallSection, kSharedCheckKey, kSharedCheckUnattended, false);
    if (RunsUnattended()) return RunShareCheckToEnd(shareCheck);
    StartProgram(shareCheck);
  } else if (!RunsUnattended()) {
    StartProgram(mainProgram);
  }
  ui::ProcessPendingEvents();
}
