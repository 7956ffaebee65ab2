// The hand-over at the end of an installation change: the share check for a server, which
// starts the main program itself once the share is prepared, or the main program.
#include "common/directory_search.h"
#include "common/file_presence.h"
#include "common/installation_types.h"
#include "common/product.h"
#include "common/program_start.h"
#include "common/run_outcome.h"
#include "common/settings_file.h"
#include "common/settings_keys.h"
#include "common/suite_programs.h"
#include "common/windows_version.h"
#include "install/installation_steps.h"
#include "install/modInstalar.h"
#include "ui/pending_events.h"

namespace {

// Windows 2000 on the NT line.
constexpr double kWindows2000 = 205;

}  // namespace

void StartNextProgram(const std::string& installationType, const std::string& programFolder) {
  const std::string mainProgram = programFolder + kMainProgramFile;
  if (!IsServerType(installationType) || WindowsVersionNumber() < kWindows2000) {
    StartProgram(mainProgram);
    return;
  }
  const std::string shareCheck = programFolder + kShareCheckProgram;
  if (FileExists(shareCheck, kAttrNormal, true)) {
    // Makes the share check run unattended; should the write fail, it still runs, asking.
    WriteIniValue(kInstallSettingsFile, kInstallSection, kSharedCheckKey, kSharedCheckUnattended, false);
    StartSuiteProgram(shareCheck);
  } else {
    // The main program runs, but the server's share is not prepared for its terminals.
    NoteFailure("No se encuentra la Verificación de Compartición " + shareCheck +
                ": la carpeta compartida del servidor no se preparó para las terminales de red.");
    StartProgram(mainProgram);
  }
  ui::ProcessPendingEvents();
}
