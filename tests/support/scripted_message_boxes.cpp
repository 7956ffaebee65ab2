/*
 * Takes over the ui message-box function while a ScriptedMessageBoxes lives, recording the boxes
 * it is asked for and answering questions from a queue.
 */
#include "tests/support/scripted_message_boxes.h"

#include <utility>

#include <gtest/gtest.h>

#include "ui/message_box.h"

ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> answers) : answers_(answers.begin(), answers.end()) {
  // The function holds `this`, so the object has to stay alive until its destructor uninstalls it.
  ui::SetMessageBoxFunction([this](HWND owner, const std::string& text, const std::string& title, UINT flags) {
    // The exchange empties failure_ before the throw, so a single box fails.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    shown_.push_back({text, title, flags, owner});
    if ((flags & MB_TYPEMASK) == MB_OK) return IDOK;
    if (answers_.empty()) {
      ADD_FAILURE() << "unscripted question: " << text;
      return IDCANCEL;
    }
    int answer = answers_.front();
    answers_.pop_front();
    return answer;
  });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { ui::SetMessageBoxFunction(nullptr); }

std::vector<std::string> ScriptedMessageBoxes::Texts() const {
  std::vector<std::string> texts;
  for (const ShownMessage& m : shown_) texts.push_back(m.text);
  return texts;
}
