// The two ways a program runs. As always, with its window and message boxes; or unattended
// (/silencioso), for administrators' scripts: no window and no box at all, every message going
// to the record (change_record.h) instead, and the outcome told by the exit code
// (run_outcome.h).
#pragma once

// From now on no box is shown: each message only goes to the record, and a question is taken
// as answered Yes (any other box as OK): the command line asked for the change. The system's
// own error boxes (a drive without a disk, a program that crashed) are turned off. A program
// start (program_start.h) runs a program of the suite unattended too, with this run's record,
// and waits for it, its outcome becoming this run's; the main program is not started.
void RunUnattended();
bool RunsUnattended();

// Every message shown from now on, in either mode, goes to the record with its answer.
void WatchMessages();
