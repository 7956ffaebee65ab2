#include "common/unattended_run.h"

#include <windows.h>

#include "base/text.h"
#include "common/change_record.h"
#include "common/path_text.h"
#include "common/program_start.h"
#include "common/proposed_changes.h"
#include "common/run_outcome.h"
#include "common/suite_programs.h"
#include "ui/message_box.h"

namespace {

bool unattended = false;

// Long enough for a share check copying a large installation over a slow disk; a run that
// outlasts it is left to finish on its own.
constexpr DWORD kSuiteProgramWaitMilliseconds = 30 * 60 * 1000;

bool IsQuestion(UINT flags) {
  const UINT buttons = flags & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL || buttons == MB_OKCANCEL;
}

const char* AnswerText(UINT flags, int answer) {
  if (!IsQuestion(flags)) return "";
  switch (answer) {
    case IDYES: return "Sí";
    case IDNO: return "No";
    case IDOK: return "Aceptar";
    default: return "Cancelar";
  }
}

// The share check, run unattended with this run's record and waited for: its outcome is this
// run's. A diagnosis diagnoses it too.
void RunSuiteProgramToEnd(const std::string& path) {
  std::vector<std::string> arguments = {"/silencioso"};
  if (ProposesChanges()) arguments.push_back("/diagnostico");
  if (ChangeRecordStarted()) arguments.push_back("/bitacora:" + ChangeRecordPath());
  DWORD exitCode = 0;
  // A diagnosis hands on what it proposed, and runs the program from where it is now when it
  // only would be copied where the real run starts it.
  const std::string copyOf = ProposesChanges() ? ProposedCopyOf(path) : std::string();
  if (ProposesChanges()) HandProposalsTo(true);
  const ProgramRun run = RunProgramToEnd(copyOf.empty() ? path : copyOf, arguments, kSuiteProgramWaitMilliseconds, exitCode);
  if (ProposesChanges()) HandProposalsTo(false);
  switch (run) {
    case ProgramRun::NotStarted:
      return NoteFailure("No se pudo iniciar " + path);
    case ProgramRun::StillRunning:
      return NoteFailure(path + " no terminó en " + std::to_string(kSuiteProgramWaitMilliseconds / 60000) +
                         " minutos; se deja terminar por su cuenta.");
    case ProgramRun::Ended:
      break;
  }
  if (exitCode == static_cast<DWORD>(RunOutcome::Done)) return;
  // Its findings are in the record, under its name; they are this run's too.
  if (exitCode == static_cast<DWORD>(RunOutcome::ChangesPending)) {
    CountProposedChange();
    return NoteFinding(Finding::Change, path + ": haría cambios (vea la bitácora)");
  }
  if (ProposesChanges()) NoteFinding(Finding::Impediment, path + ": no terminaría (vea la bitácora)");
  NoteOutcome(exitCode == static_cast<DWORD>(RunOutcome::Refused) ? RunOutcome::Refused : RunOutcome::StepFailed);
}

bool StartUnattended(const std::string& path) {
  if (EqualsIgnoringCase(FileNameOf(path), FileNameOf(kShareCheckProgram))) RunSuiteProgramToEnd(path);
  // Any other program, the main program above all, waits for a person: it is not started.
  return true;
}

}  // namespace

void RunUnattended() {
  unattended = true;
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ui::SetMessageBoxFunction([](HWND, const std::string&, const std::string&, UINT flags) {
    const UINT buttons = flags & MB_TYPEMASK;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
  });
  SetProgramStartFunction(StartUnattended);
}

bool RunsUnattended() { return unattended; }

void WatchMessages() {
  ui::SetMessageObserver([](const std::string& text, const std::string&, UINT flags, int answer) {
    RecordMessage(text, AnswerText(flags, answer));
    if (ProposesChanges() && !IsQuestion(flags)) NoteFinding(Finding::Message, text);
  });
}
