#include "common/program_command_line.h"

#include <windows.h>

#include "base/text.h"
#include "common/change_record.h"
#include "common/console_text.h"
#include "common/product.h"
#include "common/program_entry.h"
#include "common/proposed_changes.h"
#include "common/run_outcome.h"
#include "common/unattended_run.h"
#include "ui/message_box.h"

namespace {

const char* const kUsageHint = "Escriba /? para ver los argumentos del programa.";

// A diagnosis that would change something and finds nothing to stop it: changes pending.
RunOutcome DiagnosedOutcome(RunOutcome outcome) {
  if (!ProposesChanges() || outcome != RunOutcome::Done || ProposedChangeCount() == 0) return outcome;
  return RunOutcome::ChangesPending;
}

// The closing box of a diagnosis run without /silencioso: what would change, what would stop it,
// and what the real run would say.
void ShowFindings() {
  constexpr size_t kMostShown = 30;
  const char* const headings[] = {"El programa haría estos cambios:", "Lo que detendría el trabajo:",
                                  "El trabajo diría:"};
  std::string sections[3];
  size_t shown = 0, left = 0;
  for (const Finding& finding : Findings()) {
    if (shown++ >= kMostShown) {
      ++left;
      continue;
    }
    sections[finding.kind] += std::string(kLineBreak) + "  " + finding.text;
  }
  std::string text = "Diagnóstico:";
  if (ProposedChangeCount() == 0 && sections[Finding::Impediment].empty()) text += " no hay nada que cambiar.";
  for (int kind : {Finding::Change, Finding::Impediment, Finding::Message})
    if (!sections[kind].empty()) text += std::string(kLineBreak) + kLineBreak + headings[kind] + sections[kind];
  if (left > 0) text += std::string(kLineBreak) + "y " + std::to_string(left) + " más (vea la bitácora).";
  ui::ShowMessage(text, kProductName, MB_ICONINFORMATION | MB_OK);
}

// The outcome in the record and, when the record failed, why on the console too. A record that
// could not be written turns a success into a failure, never a refusal or bad arguments.
int Finish(RunOutcome outcome) {
  outcome = DiagnosedOutcome(outcome);
  if (ChangeRecordFailed() && (outcome == RunOutcome::Done || outcome == RunOutcome::ChangesPending))
    outcome = RunOutcome::StepFailed;
  std::string text = OutcomeText(outcome);
  if (ProposesChanges() && outcome == RunOutcome::Done) text = "nada que cambiar";
  if (ChangeRecordFailed()) text += "; " + ChangeRecordFailure();
  RecordOutcome(static_cast<int>(outcome), text);
  if (ChangeRecordFailed()) {
    if (outcome == RunOutcome::Done || outcome == RunOutcome::ChangesPending) outcome = RunOutcome::StepFailed;
    WriteToConsole(ChangeRecordFailure());
  }
  EndChangeRecord();
  return static_cast<int>(outcome);
}

// A command line that cannot be read: nothing runs and no box is shown, whatever it asked for.
int RefuseLine(const ProgramCommandLine& commandLine, const ProgramArguments& readable, const std::string& reason) {
  const std::string text = reason + kLineBreak + kUsageHint;
  WriteToConsole(text);
  if (readable.Has(kRecordArgument) &&
      StartChangeRecord(ArgumentPath(readable.Value(kRecordArgument)), commandLine.program).empty())
    RecordFailure(text);
  NoteOutcome(RunOutcome::BadArguments);
  return Finish(RunOutcome::BadArguments);
}

}  // namespace

std::string ArgumentPath(const std::string& path) {
  wchar_t full[MAX_PATH * 2] = {};
  const DWORD length = GetFullPathNameW(Widen(path).c_str(), MAX_PATH * 2, full, nullptr);
  return length > 0 && length < MAX_PATH * 2 ? Narrow(full) : path;
}

std::string UsageText(const ProgramCommandLine& commandLine) {
  return commandLine.usage + kLineBreak +
         "/bitacora:ARCHIVO  agrega al archivo una línea por cada cambio que hace el programa, por cada mensaje y "
         "por su resultado." +
         kLineBreak + kLineBreak +
         "/diagnostico  no cambia nada: dice lo que el programa cambiaría y lo que lo detendría." + kLineBreak +
         kLineBreak +
         "Códigos de salida: 0 terminado o nada que hacer, 1 rechazado, 2 argumentos equivocados, 3 falló un paso, "
         "4 (/diagnostico) habría cambios.";
}

int RunWithCommandLine(const ProgramCommandLine& commandLine, const std::vector<std::string>& words,
                       const std::function<void(const ProgramArguments&)>& work) {
  StartOutcome();
  // Without arguments the program runs as it always has, and its exit code tells nothing.
  if (words.empty()) {
    RunProgram([&] { work(ProgramArguments{}); });
    return static_cast<int>(RunOutcome::Done);
  }

  std::vector<ArgumentSyntax> known = commandLine.arguments;
  known.push_back({kSilentArgument, false});
  known.push_back({kRecordArgument, true});
  known.push_back({kDiagnosisArgument, false});
  ProgramArguments arguments;
  std::string error;
  if (!ParseArguments(words, known, arguments, error)) return RefuseLine(commandLine, arguments, error);
  const bool diagnosis = arguments.Has(kDiagnosisArgument);
  if (!arguments.Has(kSilentArgument) && !diagnosis) {
    for (const ArgumentSyntax& own : commandLine.arguments)
      if (arguments.Has(own.name))
        return RefuseLine(commandLine, arguments,
                          std::string("El argumento /") + own.name + " se usa solo con /" + kSilentArgument +
                              " o /" + kDiagnosisArgument + ".");
  }
  if (arguments.usageAsked) {
    ui::ShowMessage(UsageText(commandLine), kProductName, MB_ICONINFORMATION | MB_OK);
    return static_cast<int>(RunOutcome::Done);
  }

  if (arguments.Has(kRecordArgument)) {
    // Checked before anything changes: a run whose record cannot be kept does not start.
    const std::string unfit = StartChangeRecord(ArgumentPath(arguments.Value(kRecordArgument)), commandLine.program);
    if (!unfit.empty()) {
      WriteToConsole(unfit);
      return static_cast<int>(RunOutcome::BadArguments);
    }
  }
  // A diagnosis runs unattended: what it would ask or show is told once, at its end.
  if (diagnosis) ProposeChanges();
  if (arguments.Has(kSilentArgument) || diagnosis) RunUnattended();
  WatchMessages();
  RunProgram([&] { work(arguments); });
  const int exitCode = Finish(CurrentOutcome());
  if (diagnosis && !arguments.Has(kSilentArgument)) {
    ui::SetMessageBoxFunction(nullptr);
    ShowFindings();
  }
  return exitCode;
}

void RejectArgument(const std::string& reason) {
  NoteOutcome(RunOutcome::BadArguments);
  const std::string text = reason + kLineBreak + kUsageHint;
  WriteToConsole(text);
  RecordFailure(text);
}
