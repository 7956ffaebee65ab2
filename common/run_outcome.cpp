/*
 * Keeps one outcome for the whole process and sends refusals and failures either to a message box
 * or, in a diagnosis, to the record. The Show functions state the outcome before they choose the
 * route, so it changes even when no box appears. StartOutcome discards whatever was noted before
 * it.
 */
#include "common/run_outcome.h"

#include "base/text.h"
#include "common/change_record.h"
#include "common/proposed_changes.h"
#include "ui/message_box.h"

namespace {

RunOutcome outcome = RunOutcome::Done;

}  // namespace

RunOutcome CurrentOutcome() { return outcome; }

void StartOutcome() { outcome = RunOutcome::Done; }

void NoteOutcome(RunOutcome noted) {
  // Only Done can be replaced: once Refused is noted, a later StepFailed leaves it standing.
  if (outcome == RunOutcome::Done) outcome = noted;
}

void ShowRefusal(const std::string& text, const std::string& title, UINT flags, HWND owner) {
  NoteOutcome(RunOutcome::Refused);
  if (ProposesChanges()) return RecordFailure(text);
  ui::ShowMessage(text, title, flags, owner);
}

void ShowFailure(const std::string& text, const std::string& title, UINT flags, HWND owner) {
  NoteOutcome(RunOutcome::StepFailed);
  if (ProposesChanges()) return RecordFailure(text);
  ui::ShowMessage(text, title, flags, owner);
}

void ShowFailure(const std::string& context, const AppError& error, const std::string& title, HWND owner) {
  // An error numbered 0 adds nothing: the context stands alone, without the error's description.
  ShowFailure(error.number == 0 ? context : context + kLineBreak + error.Format(), title, MB_ICONERROR | MB_OK, owner);
}

void NoteFailure(const std::string& text) {
  NoteOutcome(RunOutcome::StepFailed);
  RecordFailure(text);
}

const char* OutcomeText(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::Done: return "terminado";
    case RunOutcome::Refused: return "rechazado";
    case RunOutcome::BadArguments: return "argumentos equivocados";
    case RunOutcome::StepFailed: return "falló un paso";
    case RunOutcome::ChangesPending: return "cambios pendientes";
  }
  return "";
}
