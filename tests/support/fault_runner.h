// Kills at every step: tests/support/fault_runner.exe runs a routine in a process of its own
// and ends it at a chosen fault point (common/fault_point.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/robot.h"
#include "tests/support/test_files.h"

// The exit code of a run that the fault point ended.
inline constexpr unsigned long kKilledExitCode = 99;

struct FaultRun {
  unsigned long exitCode = 0;       // 0 when the routine ran to its end
  unsigned long processId = 0;      // the process's, which names its partial copies
  std::vector<std::string> steps;   // the steps passed, in order, as their paths were given
  std::vector<std::string> messages;  // the message boxes' texts
  std::vector<std::string> started;   // the programs started
};

// Runs fault_runner.exe with the routine and its arguments, ended right after step `stopAt`
// (0: never), and waits for it.
FaultRun RunUntilFault(const std::string& routine, long stopAt, const std::vector<std::string>& arguments = {});

// The same for a routine that opens a window (type-changer): fault_runner.exe runs under the
// robot, which plays `script` against it (tests/support/robot.h) and whose log goes to `robot`.
FaultRun RunUntilFaultWithRobot(const std::string& routine, long stopAt, const std::vector<std::string>& script,
                                RobotRun& robot);

// A routine of fault_runner.exe that stops, alive, right after the first step whose text holds
// `pauseAt` (e.g. "renamed to C:\\...\\TsleUno.md_"), until Resume(): another program can be run
// against the state the routine is in, with whatever it holds.
class PausedRun {
 public:
  PausedRun(const std::string& routine, const std::string& pauseAt, const std::vector<std::string>& arguments);
  // Waits (guarded) until the routine has paused; false when it ended or hung before.
  bool WaitUntilPaused();
  // Lets it go on and waits for its end.
  FaultRun Resume();

 private:
  TempFolder work_;
  std::string stepsFile_;
  std::unique_ptr<ChildProcess> process_;
};

// The step with the partial names of the run's process (common/file_copy.h) written as
// "~parcial-<name>", for tables that hold for every process.
std::string StepOfAnyProcess(const std::string& step, unsigned long processId);

// The step with `base` (a folder ending with a backslash) taken out of its path, for tables.
std::string RelativeStep(const std::string& step, const std::string& base);
