#include "common/unattended_run.h"

#include "common/change_record.h"
#include "ui/message_box.h"

namespace {

bool unattended = false;
bool refusing = false;
RunOutcome outcome = RunOutcome::Done;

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

}  // namespace

void RunUnattended() {
  unattended = true;
  ui::SetMessageBoxFunction([](HWND, const std::string&, const std::string&, UINT flags) {
    const UINT buttons = flags & MB_TYPEMASK;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
  });
}

bool RunsUnattended() { return unattended; }

void WatchMessages() {
  ui::SetMessageObserver([](const std::string& text, const std::string&, UINT flags, int answer) {
    RecordMessage(text, AnswerText(flags, answer));
    if (!refusing && (flags & MB_ICONMASK) == MB_ICONERROR && !IsQuestion(flags)) NoteOutcome(RunOutcome::StepFailed);
  });
}

RunOutcome CurrentOutcome() { return outcome; }

void NoteOutcome(RunOutcome noted) {
  if (outcome == RunOutcome::Done) outcome = noted;
}

void ShowRefusal(const std::string& text, const std::string& title, UINT flags) {
  NoteOutcome(RunOutcome::Refused);
  refusing = true;
  ui::ShowMessage(text, title, flags);
  refusing = false;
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
