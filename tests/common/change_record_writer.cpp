// Appends lines to a record as a program run would, for tests of several writers at once:
//   change_record_writer <file> <program> <lines>
// Exit code 0 when every line was written, 1 otherwise.
#include <cstdlib>
#include <string>

#include "common/change_record.h"
#include "common/command_arguments.h"

int wmain() {
  const std::vector<std::string> words = CommandLineArguments();
  if (words.size() != 3) return 2;
  if (!StartChangeRecord(words[0], words[1]).empty()) return 1;
  const int lines = std::atoi(words[2].c_str());
  for (int i = 0; i < lines; ++i) RecordChange("línea " + std::to_string(i), "antes", "después");
  return ChangeRecordFailed() ? 1 : 0;
}
