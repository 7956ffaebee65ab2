// RecordInstallation: the one sequence that records an installation and hands over to the next
// program, with one policy for a step that fails.
#include <exception>
#include <functional>

#include "base/app_error.h"
#include "common/fault_point.h"
#include "common/run_outcome.h"
#include "common/system_folders.h"
#include "install/installation_steps.h"
#include "install/modInstalar.h"

namespace {

// A step whose failure leaves the installation recorded: the rest goes on, even after an error
// raised inside it, which is noted as the run's failure. ProgramEnd and what is no error of ours
// pass on.
void Attempt(const std::function<void()>& step) {
  try {
    step();
  } catch (const AppError& error) {
    NoteFailure(error.Format());
  } catch (const std::exception& error) {
    NoteFailure(UnexpectedError(error).Format());
  }
}

}  // namespace

bool RecordInstallation(const InstallationRecord& record) {
  const std::string& folder = record.programFolder;
  std::string programsFolder = ProgramsFolder(true);

  if (RegisterProgram(record.installationType, folder) != 0) return false;
  PassFaultPoint("registered", folder);
  if (!WriteInstallationSettings(folder)) return false;
  PassFaultPoint("recorded the settings of", folder);
  Attempt([&] { CreateDataFolders(folder); });
  if (!WriteTariffTableSetting(folder)) return false;

  Attempt([&] { CreateInstallationShortcuts(folder, programsFolder); });
  PassFaultPoint("made the shortcuts of", folder);
  if (record.ownStep) Attempt(record.ownStep);

  pfaVerifDAO(record.caller);  // reports its own errors; its result is not used
  // A start the system refuses is not reported: the hand-over has been asked for.
  Attempt([&] { StartNextProgram(record.installationType, folder); });
  return true;
}
