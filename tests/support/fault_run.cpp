#include "tests/support/fault_runner.h"

#include "tests/support/program_run.h"
#include "tests/support/test_files.h"

namespace {

constexpr DWORD kLongestRunMilliseconds = 60000;

}  // namespace

FaultRun RunUntilFault(const std::string& routine, long stopAt, const std::vector<std::string>& arguments) {
  TempFolder work;
  const std::string stepsFile = work.path() + "steps.txt";
  std::vector<std::string> command = {routine, std::to_string(stopAt), stepsFile};
  command.insert(command.end(), arguments.begin(), arguments.end());

  FaultRun run;
  run.exitCode = RunProgram("fault_runner.exe", command, kLongestRunMilliseconds);

  const std::string text = ReadWholeFile(stepsFile);
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = text.substr(start, end - start);
    if (line.starts_with("process "))
      run.processId = std::stoul(line.substr(8));
    else if (line.starts_with("message "))
      run.messages.push_back(line.substr(8));
    else if (line.starts_with("started "))
      run.started.push_back(line.substr(8));
    else
      run.steps.push_back(line);
  }
  return run;
}

std::string RelativeStep(const std::string& step, const std::string& base) {
  const size_t at = step.find(base);
  return at == std::string::npos ? step : step.substr(0, at) + step.substr(at + base.size());
}

std::string StepOfAnyProcess(const std::string& step, unsigned long processId) {
  const std::string own = "~parcial-" + std::to_string(processId) + "-";
  std::string text = step;
  for (size_t at; (at = text.find(own)) != std::string::npos;) text.replace(at, own.size(), "~parcial-");
  return text;
}
