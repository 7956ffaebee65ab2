/*
 * Drives a program through the separate uirobot process and turns its log into a RobotRun.
 * RunWithRobot writes the script to a temporary folder, starts the robot with the program's
 * command line, waits for it and hands the log to ReadRobotLog, which sorts the lines by their
 * first field. BmpPixel stands apart and reads single pixels straight from a bitmap file's bytes.
 */
#include "tests/support/robot.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/text.h"
#include "tests/support/child_process.h"
#include "tests/support/test_files.h"

namespace {

// Beyond the robot's own waits: what it takes to end the program and write the log.
constexpr DWORD kOwnWaitSeconds = 30;

// Lines of a known kind go to their own list and skip the rest of the loop; others, and known
// kinds with too few fields where that is checked, end up in events.
RobotRun ReadRobotLog(const std::string& text) {
  RobotRun run;
  run.log = text;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields = uirobot::SplitLogLine(line);
    if (fields[0] == "dialog") {
      // Pads a short line with empty fields, so that the fixed indexes below stay within the
      // vector.
      fields.resize(6);
      run.dialogs.push_back({fields[1], fields[2], uirobot::SplitButtons(fields[3]), fields[4], fields[5]});
      continue;
    }
    if (fields[0] == "control") {
      fields.resize(5);
      run.controls.push_back({std::atoi(fields[1].c_str()), fields[2] == "shown", fields[3] == "enabled", fields[4]});
      continue;
    }
    if (fields[0] == "window") {
      fields.resize(3);
      run.windows.push_back(fields[1] + " (" + fields[2] + ")");
      continue;
    }
    if (fields[0] == "focus" && fields.size() > 1) {
      run.focused.push_back(std::atoi(fields[1].c_str()));
      continue;
    }
    // The row, the column and the four edges are required, but the text may be absent: seven
    // fields are padded to eight, which leaves it empty.
    if (fields[0] == "cell" && fields.size() >= 7) {
      fields.resize(8);
      auto number = [&](int i) { return std::atoi(fields[i].c_str()); };
      run.cells.push_back({number(1), number(2), {number(3), number(4), number(5), number(6)}, fields[7]});
      continue;
    }
    if (fields[0] == "current" && fields.size() >= 3) {
      run.current.push_back({std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str())});
      continue;
    }
    if (fields[0] == "tooltip" && fields.size() >= 2) {
      run.tooltips.push_back(fields[1]);
      continue;
    }
    // Has no continue, unlike the kinds above, so the exit line also appears in events.
    if (fields[0] == "exit" && fields.size() > 1) run.programExitCode = std::atoi(fields[1].c_str());
    std::string event = fields[0];
    for (size_t i = 1; i < fields.size(); ++i) event += "\t" + fields[i];
    run.events.push_back(event);
  }
  return run;
}

}  // namespace

RobotRun RunWithRobot(const std::string& program, const std::vector<std::string>& script,
                      const RobotOptions& options) {
  // Holds the script and the log, so it has to live until the log has been read.
  TempFolder work;
  std::string scriptText;
  for (const std::string& step : script) scriptText += step + "\n";
  WriteWholeFile(work.path() + "script.txt", scriptText);
  // A name without a backslash or colon is looked up in the programs folder; anything else is
  // passed on as it is.
  std::string programPath = program.find_first_of("\\:") == std::string::npos ? ProgramsFolder() + program : program;

  std::vector<std::wstring> arguments = {Widen(ProgramsFolder() + "uirobot.exe"), L"--script",
                                         Widen(work.path() + "script.txt"), L"--log", Widen(work.path() + "log.txt"),
                                         L"--timeout", std::to_wstring(options.timeoutSeconds)};
  if (!options.folder.empty()) arguments.insert(arguments.end(), {L"--cwd", Widen(options.folder)});
  // Separates the robot's own options from the program and its arguments.
  arguments.push_back(L"--");
  arguments.push_back(Widen(programPath));
  for (const std::string& argument : options.arguments) arguments.push_back(Widen(argument));
  ChildProcess robot(arguments);
  if (!robot.started()) {
    RobotRun run;
    run.log = robot.startFailure();
    return run;
  }
  // The robot gives each step, and the program's end, up to its timeout.
  const DWORD longest = (static_cast<DWORD>(script.size()) + 1) * options.timeoutSeconds + kOwnWaitSeconds;
  // For 2 steps and a timeout of 60 seconds this waits (2 + 1) * 60 + 30 = 210 seconds, or 210000
  // milliseconds.
  const DWORD exitCode = robot.WaitForExit(longest * 1000);
  RobotRun run = ReadRobotLog(ReadWholeFile(work.path() + "log.txt"));
  run.robotExitCode = static_cast<int>(exitCode);
  return run;
}

COLORREF BmpPixel(const std::string& path, int x, int y) {
  std::string bytes = ReadWholeFile(path);
  BITMAPFILEHEADER file;
  BITMAPINFOHEADER info;
  if (bytes.size() < sizeof file + sizeof info) return CLR_INVALID;
  // Copied out rather than cast, since the string's bytes need not be aligned for these
  // structures.
  memcpy(&file, bytes.data(), sizeof file);
  memcpy(&info, bytes.data() + sizeof file, sizeof info);
  int height = info.biHeight < 0 ? -info.biHeight : info.biHeight;
  if (file.bfType != 0x4D42 || info.biBitCount != 24 || info.biCompression != BI_RGB || x < 0 || y < 0 ||
      x >= info.biWidth || y >= height) {
    return CLR_INVALID;
  }
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes (15 + 3) & ~3
  // = 16.
  size_t rowSize = (static_cast<size_t>(info.biWidth) * 3 + 3) & ~size_t{3};
  // With a height of 10 stored bottom up, y = 0 is row 9 of the file.
  size_t row = info.biHeight < 0 ? y : height - 1 - y;  // positive height: bottom row first
  size_t at = file.bfOffBits + row * rowSize + static_cast<size_t>(x) * 3;
  // The headers may promise more pixels than a truncated file holds.
  if (at + 3 > bytes.size()) return CLR_INVALID;
  auto byte = [&](size_t i) { return static_cast<BYTE>(bytes[at + i]); };
  // The file stores blue, green, red, while RGB takes red first.
  return RGB(byte(2), byte(1), byte(0));
}
