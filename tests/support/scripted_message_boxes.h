// Replaces the system's message box for the lifetime of the object: answers come from a
// queue, and every box shown is recorded.
#pragma once

#include <windows.h>

#include <deque>
#include <exception>
#include <string>
#include <vector>

struct ShownMessage {
  std::string text;
  std::string title;
  UINT flags = 0;
  HWND owner = nullptr;  // the window the box belongs to (disabled while it is up)

  UINT Buttons() const { return flags & MB_TYPEMASK; }
  UINT Icon() const { return flags & MB_ICONMASK; }
  UINT DefaultButton() const { return flags & MB_DEFMASK; }
};

class ScriptedMessageBoxes {
 public:
  // Answers (IDYES, IDNO, ...) for the questions, in order. Boxes with only an OK button
  // are answered IDOK without taking an answer from the queue.
  explicit ScriptedMessageBoxes(std::vector<int> answers = {});
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  const std::vector<ShownMessage>& shown() const { return shown_; }
  std::vector<std::string> Texts() const;
  // Answers left over: a test that expected more questions than came.
  size_t Unused() const { return answers_.size(); }

  // The next box fails to show by throwing `failure` (as when memory runs out); it is not
  // recorded. The boxes after it are shown as usual.
  void FailNextBox(std::exception_ptr failure) { failure_ = std::move(failure); }

 private:
  std::exception_ptr failure_;
  std::deque<int> answers_;
  std::vector<ShownMessage> shown_;
};
