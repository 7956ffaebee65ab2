// The robot's log file (format in robot_protocol.h). Each line is written through at once,
// so a run that is cut short still leaves what happened.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/unique_handle.h"
#include "tools/uirobot/dialog_reader.h"

namespace uirobot {

class RobotLog {
 public:
  RobotLog() = default;
  RobotLog(const RobotLog&) = delete;
  RobotLog& operator=(const RobotLog&) = delete;

  bool Open(const std::wstring& path);
  void Event(const std::vector<std::string>& fields);
  // `pressed`: the button id pressed, "unexpected:<id>", or empty when none was.
  void Dialog(const DialogRecord& dialog, const std::string& pressed);

 private:
  UniqueHandle file_;
};

}  // namespace uirobot
