// A program a test starts and waits for. A start that fails, or a wait that ends before the
// program does, is a test failure that says why: the program, the system's reason or the time
// waited. Tests never see a bare "did not work".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"

// The exit code given for a program that did not start or did not end in time.
inline constexpr DWORD kNoExitCode = static_cast<DWORD>(-1);

struct ChildStart {
  std::wstring folder;             // its current folder; empty: the test's own
  bool inheritHandles = false;     // with `startup`'s standard handles
  DWORD creationFlags = 0;
  const STARTUPINFOW* startup = nullptr;  // nullptr: a default one
};

class ChildProcess {
 public:
  // Starts the program with the arguments (the first is the program's path).
  explicit ChildProcess(const std::vector<std::wstring>& arguments, const ChildStart& how = {});
  // One still running is ended: a test leaves no program behind it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return process_.valid(); }
  HANDLE handle() const { return process_.get(); }
  // Why it did not start; empty when it did.
  const std::string& startFailure() const { return startFailure_; }
  bool HasEnded() const;
  // Waits up to `milliseconds` for its end and gives its exit code. One still running then is
  // ended, the wait is reported as a test failure and kNoExitCode returned.
  DWORD WaitForExit(DWORD milliseconds);
  // Ends it from outside, as the task manager would, and waits for that.
  bool Kill(UINT exitCode);

 private:
  std::string name_;
  std::string startFailure_;
  UniqueHandle process_;
};
