/*
 * Starts a program, keeps its process handle and turns trouble into test failures. The constructor
 * either fills `process_` or leaves it empty with the reason in `startFailure_`, and the other
 * methods accept both states. WaitForExit and the destructor end a program still running through
 * Kill, which waits for the end as well as asking for it.
 */
#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include "base/command_line.h"
#include "base/system_error.h"
#include "base/text.h"
#include "tools/process_start.h"

namespace {

// A kill is carried out by the system at once; this is only a guard against a hung server.
constexpr DWORD kKillMilliseconds = 60000;

std::string Reason(DWORD code) {
  const std::string text = SystemMessageText(code);
  return "Windows error " + std::to_string(code) + (text.empty() ? "" : ": " + text);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::wstring>& arguments, const ChildStart& how)
    : name_(arguments.empty() ? std::string() : Narrow(arguments[0])) {
  const std::wstring commandLine = JoinCommandLine(arguments);
  STARTUPINFOW defaultStartup = {};
  defaultStartup.cb = sizeof defaultStartup;
  PROCESS_INFORMATION process = {};
  DWORD failure = ERROR_SUCCESS;
  if (!StartProcess(commandLine, how.folder.empty() ? nullptr : how.folder.c_str(), how.inheritHandles,
                    how.creationFlags, how.startup != nullptr ? *how.startup : defaultStartup, process, failure)) {
    startFailure_ = "cannot start " + Narrow(commandLine) + ": " + Reason(failure);
    ADD_FAILURE() << startFailure_;
    // The object stays usable: started() is false, HasEnded() true, and WaitForExit gives
    // kNoExitCode without waiting.
    return;
  }
  // Only the process handle is kept; the thread's is closed on leaving the constructor.
  UniqueHandle thread(process.hThread);
  process_.Reset(process.hProcess);
}

ChildProcess::~ChildProcess() {
  if (started() && !HasEnded()) Kill(kNoExitCode);
}

bool ChildProcess::HasEnded() const {
  // A program that never started counts as ended, so a loop polling for the end does not run on.
  return !started() || WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
}

DWORD ChildProcess::WaitForExit(DWORD milliseconds) {
  if (!started()) return kNoExitCode;
  const ULONGLONG began = GetTickCount64();
  const DWORD waited = WaitForSingleObject(process_.get(), milliseconds);
  if (waited != WAIT_OBJECT_0) {
    // Read before Kill, whose own system calls could replace the error code.
    const DWORD failure = waited == WAIT_FAILED ? GetLastError() : ERROR_SUCCESS;
    Kill(kNoExitCode);
    ADD_FAILURE() << name_ << " did not end within " << (GetTickCount64() - began) / 1000.0 << " s"
                  << (waited == WAIT_FAILED ? " (the wait failed, " + Reason(failure) + ")" : std::string())
                  << "; the test ended it";
    return kNoExitCode;
  }
  DWORD code = kNoExitCode;
  if (!GetExitCodeProcess(process_.get(), &code)) ADD_FAILURE() << name_ << ": no exit code, " << Reason(GetLastError());
  return code;
}

bool ChildProcess::Kill(UINT exitCode) {
  if (!started()) return false;
  const bool killed = TerminateProcess(process_.get(), exitCode);
  // TerminateProcess only asks for the end and returns; the process may still exist until this
  // wait is over.
  WaitForSingleObject(process_.get(), kKillMilliseconds);
  return killed;
}
