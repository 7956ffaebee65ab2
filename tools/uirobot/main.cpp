// uirobot.exe --script <file> --log <file> [--timeout <seconds>] [--cwd <folder>] -- <program.exe> [arguments...]
//
// Starts the program (in its own folder unless --cwd names another), runs the script's steps
// against it (script.h), records every dialog it shows in the log (robot_protocol.h) and
// exits with an ExitCode once the program has ended. --timeout is the longest the robot waits
// for the next step to become possible, or for the program's end after the last step.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/text.h"
#include "base/unique_handle.h"
#include "tools/uirobot/robot.h"

namespace {

constexpr DWORD kDefaultTimeoutSeconds = 60;

struct Options {
  std::wstring script;
  std::wstring log;
  std::wstring folder;
  DWORD timeoutSeconds = kDefaultTimeoutSeconds;
  std::vector<std::wstring> program;  // the program and its arguments
};

bool ReadOptions(int argc, wchar_t** argv, Options& options) {
  int i = 1;
  for (; i + 1 < argc && std::wcscmp(argv[i], L"--") != 0; i += 2) {
    std::wstring name = argv[i];
    std::wstring value = argv[i + 1];
    if (name == L"--script") {
      options.script = value;
    } else if (name == L"--log") {
      options.log = value;
    } else if (name == L"--cwd") {
      options.folder = value;
    } else if (name == L"--timeout") {
      wchar_t* end = nullptr;
      options.timeoutSeconds = std::wcstoul(value.c_str(), &end, 10);
      if (*end != L'\0' || options.timeoutSeconds == 0) return false;
    } else {
      return false;
    }
  }
  if (i >= argc || std::wcscmp(argv[i], L"--") != 0) return false;
  options.program.assign(argv + i + 1, argv + argc);
  return !options.script.empty() && !options.log.empty() && !options.program.empty();
}

bool ReadScriptFile(const std::wstring& path, std::string& bytes) {
  const UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.valid()) return false;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return true;
}

std::wstring FullPath(const std::wstring& path) {
  wchar_t full[MAX_PATH] = {};
  DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH ? std::wstring(full) : path;
}

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\') + 1); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fputs("usage: uirobot --script <file> --log <file> [--timeout <seconds>] [--cwd <folder>] "
               "-- <program.exe> [arguments...]\n",
               stderr);
    return uirobot::kCannotRun;
  }
  uirobot::RobotLog log;
  if (!log.Open(options.log)) {
    std::fputs("uirobot: cannot write the log\n", stderr);
    return uirobot::kCannotRun;
  }
  std::string script;
  std::vector<uirobot::Step> steps;
  std::string error;
  if (!ReadScriptFile(options.script, script)) {
    log.Event({"error", "cannot read the script " + Narrow(options.script)});
    return uirobot::kCannotRun;
  }
  if (!uirobot::ParseScript(script, steps, error)) {
    log.Event({"error", error});
    return uirobot::kCannotRun;
  }

  options.program[0] = FullPath(options.program[0]);
  std::wstring folder = options.folder.empty() ? FolderOf(options.program[0]) : options.folder;
  std::wstring commandLine = JoinCommandLine(options.program);
  log.Event({"start", Narrow(commandLine)});
  uirobot::WatchedProcess program;
  if (!program.Start(commandLine, folder, error)) {
    log.Event({"error", error});
    return uirobot::kCannotRun;
  }
  uirobot::Robot robot(program, log, std::move(steps), options.timeoutSeconds * 1000);
  return robot.Run();
}
