// The record of a run (/bitacora:FILE): what a program changed on a machine, for administrators
// who set up many machines and want to read afterwards what each run did.
//
// One line per change, per message the program showed (or, unattended, would have shown), per
// failure that shows no message, and one for the run's outcome, each with its fields separated
// by tabs:
//   date and time, machine, user, program, kind ("cambio", "mensaje", "fallo", "resultado"),
//   what, before, after
// A diagnosis (proposed_changes.h) writes "propuesto" for each change it would make and
// "impedimento" for each failure it foresees.
// A message's line holds its text and, for a question, the answer as "after"; the outcome's its
// exit code and words.
// A line break or tab inside a field is written as " / " or a blank, so that each line stays one,
// and a line always starts on a line of its own, even after one that a full disk cut short.
// The file is UTF-8 with its mark and CRLF line ends. Readers may keep it open; writers exclude
// each other: several machines may append to one file on a share at once, each line written
// whole while this process holds the file for writing alone. A writer that finds it held tries
// again for a while, and after one such wait in vain it no longer waits. A line that cannot be
// written never stops the run; ChangeRecordFailed() then tells the outcome.
//
// One record per process. While none is started every call does nothing, so the programs' own
// code records its changes unconditionally.
#pragma once

#include <string>

// Appends this run's lines to the file, naming `program` (e.g. "Tsl110_TI") in each, once the
// file is found fit: an existing record (empty, or starting with the UTF-8 mark) or a new file
// in an existing folder, neither a folder nor a link, that this process can open for writing.
// Empty when the record is started; otherwise, in Spanish, why the file cannot be the record,
// and nothing is started or written.
std::string StartChangeRecord(const std::string& path, const std::string& program);
// Ends the record: later calls do nothing again.
void EndChangeRecord();
bool ChangeRecordStarted();
// The record's file; empty while none is started.
std::string ChangeRecordPath();

// A change, once made: what changed (a settings value, a registry value, a folder, a file, ...),
// its value before and after ("" where it did not exist). A diagnosis's proposed change.
void RecordChange(const std::string& what, const std::string& before, const std::string& after);
// A message, and the answer given when it was a question ("Sí", "No").
void RecordMessage(const std::string& text, const std::string& answer = "");
// A failure that shows no message: what could not be done, and the system's reason. A
// diagnosis's impediment.
void RecordFailure(const std::string& text);
// The outcome, as the process's exit code and a few words.
void RecordOutcome(int exitCode, const std::string& text);

// Whether a line of this run could not be written, and why (in Spanish).
bool ChangeRecordFailed();
std::string ChangeRecordFailure();
