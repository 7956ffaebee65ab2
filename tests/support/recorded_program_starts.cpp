/*
 * Installs a callback that notes each path and reports success, and clears it on destruction.
 */
#include "tests/support/recorded_program_starts.h"

#include "common/program_start.h"

RecordedProgramStarts::RecordedProgramStarts() {
  SetProgramStartFunction([this](const std::string& path) {
    started_.push_back(path);
    return true;
  });
}

RecordedProgramStarts::~RecordedProgramStarts() { SetProgramStartFunction(nullptr); }
