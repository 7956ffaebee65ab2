#include "common/run_outcome.h"

#include "common/change_record.h"
#include "ui/message_box.h"

namespace {

RunOutcome outcome = RunOutcome::Done;

}  // namespace

RunOutcome CurrentOutcome() { return outcome; }

void StartOutcome() { outcome = RunOutcome::Done; }

void NoteOutcome(RunOutcome noted) {
  if (outcome == RunOutcome::Done) outcome = noted;
}

void ShowRefusal(const std::string& text, const std::string& title, UINT flags, HWND owner) {
  NoteOutcome(RunOutcome::Refused);
  ui::ShowMessage(text, title, flags, owner);
}

void ShowFailure(const std::string& text, const std::string& title, UINT flags, HWND owner) {
  NoteOutcome(RunOutcome::StepFailed);
  ui::ShowMessage(text, title, flags, owner);
}

void ShowFailure(const std::string& context, const AppError& error, const std::string& title, HWND owner) {
  NoteOutcome(RunOutcome::StepFailed);
  ui::ShowError(context, error, title, owner);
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
  }
  return "";
}
