/*
 * Reads a tab-separated change record into lines of eight named fields and answers questions about
 * them. ReadChangeRecord checks the form strictly as it goes and stops at the first fault, leaving
 * its description in `problem` and the lines already read in `lines`. The queries filter those
 * lines by `kind` and keep the file's order. They do not look at `problem`, so a caller has to
 * check it first, as ExpectRecordedRun does.
 */
#include "tests/support/change_record_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

// Keeps empty fields, which the count of eight relies on: "a\t\tb" gives "a", "" and "b", and an
// empty line gives one empty field.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

}  // namespace

std::vector<RecordLine> ChangeRecordFile::OfKind(const std::string& kind) const {
  std::vector<RecordLine> found;
  for (const RecordLine& line : lines)
    if (line.kind == kind) found.push_back(line);
  return found;
}

std::vector<std::string> ChangeRecordFile::Changes() const {
  std::vector<std::string> changes;
  for (const RecordLine& line : OfKind("cambio")) changes.push_back(line.what + ": " + line.before + " -> " + line.after);
  return changes;
}

std::vector<std::string> ChangeRecordFile::Messages() const {
  std::vector<std::string> messages;
  for (const RecordLine& line : OfKind("mensaje")) messages.push_back(line.what);
  return messages;
}

std::string ChangeRecordFile::Outcome() const {
  const std::vector<RecordLine> outcomes = OfKind("resultado");
  // With several outcome lines, the last one counts.
  return outcomes.empty() ? std::string() : outcomes.back().what;
}

std::vector<std::string> ChangeRecordFile::ProgramsInTurn() const {
  std::vector<std::string> programs;
  // Only neighbouring repeats are merged: lines of A, A, B, A give A, B, A.
  for (const RecordLine& line : lines)
    if (programs.empty() || programs.back() != line.program) programs.push_back(line.program);
  return programs;
}

void ExpectRecordedRun(const ChangeRecordFile& record, const std::string& firstMessage, int exitCode) {
  EXPECT_EQ(record.problem, "");
  std::vector<std::string> messages;
  // Messages and failures are taken together in file order, so either kind can be the first.
  for (const RecordLine& line : record.lines)
    if (line.kind == "mensaje" || line.kind == "fallo") messages.push_back(line.what);
  if (firstMessage.empty()) {
    EXPECT_THAT(messages, ::testing::IsEmpty());
  } else {
    EXPECT_FALSE(messages.empty());
    // EXPECT_FALSE does not end the function, so messages[0] needs its own guard.
    if (!messages.empty()) {
      EXPECT_THAT(messages[0], ::testing::StartsWith(firstMessage));
    }
  }
  // The colon closes the number: an expected 1 does not match "código de salida 10: ".
  EXPECT_THAT(record.Outcome(), ::testing::StartsWith("código de salida " + std::to_string(exitCode) + ": "));
}

ChangeRecordFile ReadChangeRecord(const std::string& path) {
  ChangeRecordFile record;
  std::string text = ReadWholeFile(path);
  if (text.rfind(kMark, 0) != 0) {
    record.problem = "no UTF-8 mark at the start";
    return record;
  }
  text.erase(0, kMark.size());
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    // The last line needs its CRLF too; text after the final one is a fault, not a line.
    if (end == std::string::npos) {
      record.problem = "a line without CRLF at the end";
      return record;
    }
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    // The search above stops at the first CRLF, so what is found here is a lone CR or LF.
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) {
      record.problem = "a line break inside a line: " + line;
      return record;
    }
    if (line.find(kMark) != std::string::npos) {
      record.problem = "a second UTF-8 mark: " + line;
      return record;
    }
    const std::vector<std::string> fields = Split(line, '\t');
    // Eight fields mean exactly seven tabs; a tab inside a text would also be caught here.
    if (fields.size() != 8) {
      record.problem = "a line without its eight fields: " + line;
      return record;
    }
    record.lines.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]});
  }
  return record;
}
