/*
 * Writes events to the log as single escaped, TAB-separated lines; a dialog record is flattened
 * into one such event, its buttons joined first.
 */
#include "tools/uirobot/robot_log.h"

namespace uirobot {

bool RobotLog::Open(const std::wstring& path) {
  file_.Reset(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  return file_.valid();
}

void RobotLog::Event(const std::vector<std::string>& fields) {
  // Until Open succeeds, events are dropped silently, so callers need no check.
  if (!file_.valid()) return;
  std::string line = JoinLogLine(fields) + "\n";
  DWORD written = 0;
  WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  FlushFileBuffers(file_.get());
}

void RobotLog::Dialog(const DialogRecord& dialog, const std::string& pressed) {
  Event({"dialog", dialog.title, dialog.text, JoinButtons(dialog.buttons), dialog.icon, pressed});
}

}  // namespace uirobot
