// Replaces the program starter for the lifetime of the object: nothing is started, every start
// is recorded.
#pragma once

#include <string>
#include <vector>

class RecordedProgramStarts {
 public:
  RecordedProgramStarts();
  ~RecordedProgramStarts();
  RecordedProgramStarts(const RecordedProgramStarts&) = delete;
  RecordedProgramStarts& operator=(const RecordedProgramStarts&) = delete;

  // Paths of the programs started, in order.
  const std::vector<std::string>& started() const { return started_; }

 private:
  std::vector<std::string> started_;
};
