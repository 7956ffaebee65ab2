// Reading the record a program keeps with /bitacora:FILE, as an administrator's script would.
#pragma once

#include <string>
#include <vector>

struct RecordLine {
  std::string time, machine, user, program, kind, what, before, after;
};

struct ChangeRecordFile {
  std::vector<RecordLine> lines;
  // What is wrong with the file's form: no UTF-8 mark, a line without CRLF or without its eight
  // fields, a second mark. Empty when the form is sound.
  std::string problem;

  // The lines of one kind ("cambio", "mensaje", "resultado").
  std::vector<RecordLine> OfKind(const std::string& kind) const;
  // "what: before -> after" of each change, in order, for comparing against a list.
  std::vector<std::string> Changes() const;
  // The texts of the messages, in order.
  std::vector<std::string> Messages() const;
  // The outcome line's text ("código de salida 0: terminado"); empty when there is none.
  std::string Outcome() const;
  // The programs whose lines follow each other, once per turn: {"Tsl110_Verif", "Tsl110_redXP",
  // "Tsl110_Verif"} for a verifier that ran the share check.
  std::vector<std::string> ProgramsInTurn() const;
};

// Checks (with EXPECT_*) a run's record: its form, the first message or failure it holds (a
// prefix; none when empty) and the outcome's exit code.
void ExpectRecordedRun(const ChangeRecordFile& record, const std::string& firstMessage, int exitCode);

ChangeRecordFile ReadChangeRecord(const std::string& path);
