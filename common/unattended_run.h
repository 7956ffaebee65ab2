// The two ways a program runs. As always, with its window and message boxes; or unattended
// (/silencioso), for administrators' scripts: no window and no box at all, every message going
// to the record (change_record.h) instead, the main program never started, and the outcome told
// by the exit code.
//
// The outcome is gathered while the program runs, in either mode: an error box that is no
// question marks a failed step; a refusal is shown through ShowRefusal.
#pragma once

#include <windows.h>

#include <string>

// The exit codes of every program run with arguments.
enum class RunOutcome : int {
  Done = 0,          // done, or nothing to do
  Refused = 1,       // the program refused (not installed, no server found, ...)
  BadArguments = 2,  // the command line could not be read
  StepFailed = 3,    // a step failed, or the record could not be written
};

// From now on no box is shown: each message only goes to the record, and a question is taken
// as answered Yes (any other box as OK): the command line asked for the change.
void RunUnattended();
bool RunsUnattended();

// Every message shown from now on, in either mode, goes to the record with its answer, and an
// error box that asks nothing marks the run's outcome as a failed step.
void WatchMessages();

// The outcome so far: Done until something worse is noted. A refusal does not hide an earlier
// failure, nor a failure an earlier refusal.
RunOutcome CurrentOutcome();
void NoteOutcome(RunOutcome outcome);

// A refusal's message (with `flags`, an error icon as a rule): the outcome becomes Refused.
void ShowRefusal(const std::string& text, const std::string& title, UINT flags = MB_ICONERROR | MB_OK);

// The Spanish words the record gives an outcome.
const char* OutcomeText(RunOutcome outcome);
