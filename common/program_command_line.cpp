#include "common/program_command_line.h"

#include <windows.h>

#include "base/text.h"
#include "common/change_record.h"
#include "common/product.h"
#include "common/program_entry.h"
#include "common/unattended_run.h"
#include "ui/message_box.h"

namespace {

const char* const kUsageHint = "Escriba /? para ver los argumentos del programa.";

bool IsArgument(const std::string& word, const char* name) {
  const std::string prefix = std::string("/") + name;
  return EqualsIgnoringCase(word.substr(0, prefix.size()), prefix) &&
         (word.size() == prefix.size() || word[prefix.size()] == ':');
}

// Where a command line that could not be read still asks for its record and for silence.
void StartModeOfUnreadLine(const std::vector<std::string>& words, const char* program) {
  for (const std::string& word : words) {
    if (IsArgument(word, kSilentArgument)) RunUnattended();
    const size_t colon = word.find(':');
    if (IsArgument(word, kRecordArgument) && colon != std::string::npos && colon + 1 < word.size())
      StartChangeRecord(ArgumentPath(word.substr(colon + 1)), program);
  }
}

int Finish(RunOutcome outcome) {
  if (ChangeRecordFailed()) outcome = RunOutcome::StepFailed;
  RecordOutcome(static_cast<int>(outcome), OutcomeText(outcome));
  if (ChangeRecordFailed()) outcome = RunOutcome::StepFailed;
  EndChangeRecord();
  return static_cast<int>(outcome);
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
         "Códigos de salida: 0 terminado o nada que hacer, 1 rechazado, 2 argumentos equivocados, 3 falló un paso.";
}

int RunWithCommandLine(const ProgramCommandLine& commandLine, const std::function<void(const ProgramArguments&)>& work) {
  const std::vector<std::string> words = CommandLineArguments();
  if (words.empty()) return RunProgram([&] { work(ProgramArguments{}); });

  std::vector<ArgumentSyntax> known = commandLine.arguments;
  known.push_back({kSilentArgument, false});
  known.push_back({kRecordArgument, true});
  ProgramArguments arguments;
  std::string error;
  bool read = ParseArguments(words, known, arguments, error);
  if (read && !arguments.usageAsked && !arguments.Has(kSilentArgument)) {
    for (const ArgumentSyntax& own : commandLine.arguments) {
      if (arguments.Has(own.name)) {
        error = std::string("El argumento /") + own.name + " se usa solo con /" + kSilentArgument + ".";
        read = false;
        break;
      }
    }
  }
  if (!read) {
    StartModeOfUnreadLine(words, commandLine.program);
    WatchMessages();
    ui::ShowMessage(error + kLineBreak + kUsageHint, kProductName, MB_ICONERROR | MB_OK);
    return Finish(RunOutcome::BadArguments);
  }
  if (arguments.usageAsked) {
    ui::ShowMessage(UsageText(commandLine), kProductName, MB_ICONINFORMATION | MB_OK);
    return static_cast<int>(RunOutcome::Done);
  }

  if (arguments.Has(kRecordArgument))
    StartChangeRecord(ArgumentPath(arguments.Value(kRecordArgument)), commandLine.program);
  if (arguments.Has(kSilentArgument)) RunUnattended();
  WatchMessages();
  RunProgram([&] { work(arguments); });
  return Finish(CurrentOutcome());
}

void RejectArgument(const std::string& reason) {
  NoteOutcome(RunOutcome::BadArguments);
  ui::ShowMessage(reason + kLineBreak + kUsageHint, kProductName, MB_ICONERROR | MB_OK);
}
