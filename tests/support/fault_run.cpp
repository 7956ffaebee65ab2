/*
 * Runs fault_runner.exe in its three ways: straight to a fault point, paused at a step, or under
 * the robot. The two processes talk through files in a temporary folder: the runner appends lines
 * to steps.txt, and ReadSteps sorts them into a FaultRun once the run is over. A paused run goes
 * on when the file with the added ".sigue" appears. The last two functions strip folder and
 * process number from steps, so that they can be compared with fixed tables.
 */
#include "tests/support/fault_runner.h"

#include "base/text.h"
#include "tests/support/program_run.h"
#include "tests/support/test_files.h"

namespace {

// Far beyond any routine's run on a loaded machine: reached only by a hung run.
constexpr DWORD kLongestRunMilliseconds = 300000;

// What the runner wrote to its steps file, one line each.
void ReadSteps(const std::string& stepsFile, FaultRun& run) {
  const std::string text = ReadWholeFile(stepsFile);
  // Takes complete lines only; a last piece without its line feed is left out.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    // The three prefixes are eight characters long, blank included: "process 1234" gives 1234.
    if (line.starts_with("process "))
      run.processId = std::stoul(line.substr(8));
    else if (line.starts_with("message "))
      run.messages.push_back(line.substr(8));
    else if (line.starts_with("started "))
      run.started.push_back(line.substr(8));
    else
      run.steps.push_back(line);
  }
}

}  // namespace

FaultRun RunUntilFault(const std::string& routine, long stopAt, const std::vector<std::string>& arguments) {
  // Has to live until ReadSteps is done, as the steps file lies in it.
  TempFolder work;
  const std::string stepsFile = work.path() + "steps.txt";
  std::vector<std::string> command = {routine, std::to_string(stopAt), stepsFile};
  command.insert(command.end(), arguments.begin(), arguments.end());

  FaultRun run;
  run.exitCode = RunProgram("fault_runner.exe", command, kLongestRunMilliseconds);
  ReadSteps(stepsFile, run);
  return run;
}

PausedRun::PausedRun(const std::string& routine, const std::string& pauseAt, const std::vector<std::string>& arguments)
    : stepsFile_(work_.path() + "steps.txt") {
  // The runner reads "pause:..." as step number 0, so a paused run is not ended at a step.
  std::vector<std::wstring> line = {Widen(ProgramsFolder() + "fault_runner.exe"), Widen(routine),
                                    Widen("pause:" + pauseAt), Widen(stepsFile_)};
  for (const std::string& argument : arguments) line.push_back(Widen(argument));
  process_ = std::make_unique<ChildProcess>(line);
}

bool PausedRun::WaitUntilPaused() {
  for (const ULONGLONG began = GetTickCount64(); GetTickCount64() - began < kLongestRunMilliseconds; Sleep(50)) {
    // The line feeds on both sides demand a whole line, so a path holding "paused" does not match.
    // The process line comes first, so there is one before the mark.
    if (ReadWholeFile(stepsFile_).find("\npaused\n") != std::string::npos) return true;
    if (process_->HasEnded()) return false;
  }
  return false;
}

FaultRun PausedRun::Resume() {
  // The runner looks only for the file's existence, every 50 ms; the content does not matter.
  WriteWholeFile(stepsFile_ + ".sigue", "");
  FaultRun run;
  run.exitCode = process_->WaitForExit(kLongestRunMilliseconds);
  ReadSteps(stepsFile_, run);
  // ReadSteps files the pause mark among the steps, though it is not one.
  std::erase(run.steps, "paused");
  return run;
}

FaultRun RunUntilFaultWithRobot(const std::string& routine, long stopAt, const std::vector<std::string>& script,
                                RobotRun& robot) {
  TempFolder work;
  const std::string stepsFile = work.path() + "steps.txt";
  RobotOptions options;
  options.arguments = {routine, std::to_string(stopAt), stepsFile};
  robot = RunWithRobot("fault_runner.exe", script, options);

  FaultRun run;
  // A negative code from the robot means no exit code here, and is mapped before the change to
  // unsigned.
  run.exitCode = robot.programExitCode < 0 ? kNoExitCode : static_cast<unsigned long>(robot.programExitCode);
  ReadSteps(stepsFile, run);
  return run;
}

// Takes out the first occurrence only: with base "C:\a\", "renamed to C:\a\x.md_" becomes "renamed
// to x.md_".
std::string RelativeStep(const std::string& step, const std::string& base) {
  const size_t at = step.find(base);
  return at == std::string::npos ? step : step.substr(0, at) + step.substr(at + base.size());
}

std::string StepOfAnyProcess(const std::string& step, unsigned long processId) {
  const std::string own = "~parcial-" + std::to_string(processId) + "-";
  std::string text = step;
  // Each replacement shortens the text, so the loop ends: for process 1234, "~parcial-1234-x"
  // becomes "~parcial-x".
  for (size_t at; (at = text.find(own)) != std::string::npos;) text.replace(at, own.size(), "~parcial-");
  return text;
}
