/*
 * Sends each box through ShowMessage, which settles the owner, has Show ask the replacement
 * function or the system, and then tells the observer the answer. ShowError only composes a text
 * and takes the same path. Both hooks last as long as the program and start out empty.
 */
#include "ui/message_box.h"

#include "base/text.h"
#include "ui/form.h"

namespace ui {
namespace {

MessageBoxFunction& Replacement() {
  static MessageBoxFunction function;
  return function;
}

MessageObserver& Observer() {
  static MessageObserver observer;
  return observer;
}

int Show(const std::string& text, const std::string& title, UINT flags, HWND owner) {
  // The replacement and the observer get the caller's flags, since MB_SETFOREGROUND is added later
  // and only to Show's own copy.
  if (Replacement()) return Replacement()(owner, text, title, flags);
  // Boxes without an owner still come to the front: the programs often show them before any window.
  if (!owner) flags |= MB_SETFOREGROUND;
  return MessageBoxW(owner, Widen(text).c_str(), Widen(title).c_str(), flags);
}

}  // namespace

int ShowMessage(const std::string& text, const std::string& title, UINT flags, HWND owner) {
  const int answer = Show(text, title, flags, owner ? owner : ActiveFormWindow());
  if (Observer()) Observer()(text, title, flags, answer);
  return answer;
}

void ShowError(const std::string& context, const AppError& error, const std::string& title, HWND owner) {
  ShowMessage(error.number == 0 ? context : context + kLineBreak + error.Format(), title, MB_ICONERROR | MB_OK, owner);
}

void SetMessageBoxFunction(MessageBoxFunction function) { Replacement() = std::move(function); }

void SetMessageObserver(MessageObserver observer) { Observer() = std::move(observer); }

}  // namespace ui
