// A run's outcome, stated where it is decided: a routine that refuses says so, one whose step
// failed says so, one that only informs after finished work shows its message and says nothing
// more. The exit code of a program run with arguments is read from these statements, never
// guessed from the messages shown.
#pragma once

#include <windows.h>

#include <string>

#include "base/app_error.h"

// The exit codes of every program run with arguments.
enum class RunOutcome : int {
  Done = 0,          // done, or nothing to do
  Refused = 1,       // the program refused (not installed, no server found, ...)
  BadArguments = 2,  // the command line could not be read
  StepFailed = 3,    // a step failed, or the record could not be written
  ChangesPending = 4,  // a diagnosis: the run would change something, and nothing stops it
};

// The outcome so far: Done until something worse is stated. A refusal does not hide an earlier
// failure, nor a failure an earlier refusal: the first statement stands.
RunOutcome CurrentOutcome();
// A run begins: its outcome is Done again.
void StartOutcome();
void NoteOutcome(RunOutcome outcome);

// A diagnosis (proposed_changes.h) shows none of these messages: each refusal and failure it
// foresees goes to the record as an impediment.

// A refusal's message (with `flags`, an error icon as a rule): the outcome becomes Refused.
void ShowRefusal(const std::string& text, const std::string& title, UINT flags = MB_ICONERROR | MB_OK,
                 HWND owner = nullptr);
// A failed step's message: the outcome becomes StepFailed.
void ShowFailure(const std::string& text, const std::string& title, UINT flags = MB_ICONERROR | MB_OK,
                 HWND owner = nullptr);
// A failed step reported as ui::ShowError reports an error: `context`, then the error.
void ShowFailure(const std::string& context, const AppError& error, const std::string& title, HWND owner = nullptr);
// A failed step that shows no message (the program goes on as it always has): recorded with
// what could not be done, and the outcome becomes StepFailed.
void NoteFailure(const std::string& text);

// The Spanish words the record gives an outcome.
const char* OutcomeText(RunOutcome outcome);
