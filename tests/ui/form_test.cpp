// A form of this process: one command at a time, closes that wait for the command's end, the
// message boxes that belong to it, validation between its controls, and Enter and Escape.
#include "ui/form.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/app_error.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/pending_events.h"

namespace {

using Events = std::vector<std::string>;

constexpr int kApply = 11, kCancel = 12, kOther = 13, kField = 14, kList = 15;

// Two fields and three buttons; every event it gets is written down.
class TestForm : public ui::Form {
 public:
  TestForm() {
    ui::WindowCreateArgs args;
    args.className = L"TslTestForm";
    args.title = "Prueba";
    args.width = 400;
    args.height = 200;
    Create(args);
    const ui::ControlDesign designs[] = {
        {kField, ui::ControlKind::TextBox, "", 100, 100, 1500, 300},
        {kList, ui::ControlKind::DropDownList, "", 100, 500, 1500, 300},
        {kApply, ui::ControlKind::Button, "Aplicar", 100, 1000, 1200, 400},
        {kCancel, ui::ControlKind::Button, "Cancelar", 1400, 1000, 1200, 400},
        {kOther, ui::ControlKind::Button, "Otro", 2700, 1000, 1200, 400},
    };
    for (const ui::ControlDesign& design : designs) ui::CreateControl(handle(), design, nullptr);
    ui::AddListEntry(Control(kList), "uno");
    ui::AddListEntry(Control(kList), "dos");
  }

  HWND Control(int id) const { return GetDlgItem(handle(), id); }
  void Click(int id) {
    SendMessageW(handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(id)));
  }

  Events events;
  std::function<void(int)> onClick;  // what a click of a button does besides being written down

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
      events.push_back("click " + std::to_string(LOWORD(wParam)));
      if (onClick) onClick(LOWORD(wParam));
      return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) events.push_back("left " + std::to_string(LOWORD(wParam)));
    return Form::HandleMessage(message, wParam, lParam);
  }
  void Validate(int id) override {
    events.push_back("validate " + std::to_string(id));
    if (onValidate) onValidate();
  }

 public:
  std::function<void()> onValidate;
};

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.Show();
    SetForegroundWindow(form_.handle());
  }
  void TearDown() override { ui::SetMessageBoxFunction(nullptr); }

  MSG Key(WPARAM key) {
    MSG message = {};
    message.hwnd = GetFocus();
    message.message = WM_KEYDOWN;
    message.wParam = key;
    return message;
  }

  TestForm form_;
};

TEST_F(FormTest, AClickWhileACommandRunsIsDroppedAndACloseWaitsForItsEnd) {
  bool stillOpen = false;
  form_.onClick = [&](int id) {
    if (id != kApply) return;
    // The command lets window events run, as a hand-over or a message box does.
    form_.Click(kApply);
    form_.Click(kOther);
    PostMessageW(form_.Control(kApply), BM_CLICK, 0, 0);
    SendMessageW(form_.handle(), WM_CLOSE, 0, 0);
    ui::ProcessPendingEvents();
    stillOpen = form_.handle() != nullptr;
    EXPECT_TRUE(form_.CommandRunning());
  };
  SetFocus(form_.Control(kField));
  form_.events.clear();
  form_.Click(kApply);
  // The button clicked took the focus from the field: its focus-lost event came, its validation
  // and the clicks did not.
  EXPECT_EQ(form_.events, (Events{"click 11", "left 14"}));
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(form_.CommandRunning());
  EXPECT_EQ(form_.handle(), nullptr) << "the close came once the command was over";
}

TEST_F(FormTest, CommandsRunOneAfterTheOther) {
  form_.Click(kApply);
  form_.Click(kOther);
  ui::EnableControl(form_.Control(kCancel), false);
  form_.Click(kCancel);  // a disabled button gives no command, whoever sends it
  ui::EnableControl(form_.Control(kCancel), true);
  // A program's own work runs as a command too.
  EXPECT_TRUE(form_.RunCommand([&] { form_.Click(kCancel); }));
  EXPECT_EQ(form_.events, (Events{"click 11", "click 13"}));
  EXPECT_TRUE(ui::RunAsCommandOf(form_.Control(kField), [&] { EXPECT_TRUE(ui::IsRunningCommand(form_.handle())); }));
  EXPECT_FALSE(ui::IsRunningCommand(form_.Control(kField)));
}

TEST_F(FormTest, AMessageBoxBelongsToTheFormShown) {
  std::vector<HWND> owners;
  ui::SetMessageBoxFunction([&](HWND owner, const std::string&, const std::string&, UINT) {
    owners.push_back(owner);
    return IDOK;
  });
  ui::ShowMessage("Hecho", "Prueba", MB_OK);
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ui::ShowMessage("Hecho", "Prueba", MB_OK, other);  // an owner named stays
  form_.Show(SW_HIDE);
  ui::ShowMessage("Hecho", "Prueba", MB_OK);  // no form shown: nobody's
  DestroyWindow(other);
  EXPECT_EQ(owners, (std::vector<HWND>{form_.handle(), other, nullptr}));
}

TEST_F(FormTest, LeavingAControlForAnotherValidatesItAsACommand) {
  SetFocus(form_.Control(kField));
  form_.events.clear();
  SetFocus(form_.Control(kList));
  EXPECT_EQ(form_.events, (Events{"validate 14", "left 14"})) << "the validation first, then the focus-lost event";

  // Inside a command a move of the focus validates nothing; the focus-lost event still comes.
  form_.events.clear();
  form_.onClick = [&](int) { SetFocus(form_.Control(kField)); };
  form_.Click(kOther);
  SetFocus(form_.Control(kList));
  EXPECT_EQ(form_.events, (Events{"click 13", "validate 14", "left 14"}));
  form_.onClick = [&](int) { SetFocus(form_.Control(kList)); };
  SetFocus(form_.Control(kField));
  form_.events.clear();
  form_.Click(kOther);
  EXPECT_EQ(form_.events, (Events{"click 13", "left 14"}));
}

TEST_F(FormTest, ACommandThatThrowsLeavesTheFormAsBefore) {
  // The command was asked to close the window, then failed.
  auto failing = [&] {
    SendMessageW(form_.handle(), WM_CLOSE, 0, 0);
    throw std::runtime_error("falla");
  };
  EXPECT_THROW(form_.RunCommand(failing), std::runtime_error);
  EXPECT_FALSE(form_.CommandRunning());
  EXPECT_NE(form_.handle(), nullptr);
  // The close the failed command left is not carried out by the next one.
  form_.Click(kApply);
  EXPECT_EQ(form_.events, (Events{"click 11"}));
  EXPECT_NE(form_.handle(), nullptr);
}

struct Failure {
  const char* name;
  std::function<void()> raise;
  bool reported;
  const char* errorLine;
};

TEST_F(FormTest, AnExceptionLeavingAnEventIsReportedOwnedByTheFormWhichCloses) {
  const Failure failures[] = {
      {"a standard exception", [] { throw std::runtime_error("falla"); }, true, "Error # 5; falla"},
      {"an error of the suite", [] { throw AppError{53, "No se encontró el archivo"}; }, true,
       "Error # 53; No se encontró el archivo"},
      {"the end of the program", [] { throw ProgramEnd{}; }, false, ""},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    TestForm form;
    form.Show();
    const HWND window = form.handle();
    std::vector<std::pair<HWND, std::string>> reports;
    ui::SetUnexpectedErrorReport([&](HWND owner, const std::exception_ptr& error) {
      reports.push_back({owner, ErrorOf(error).Format()});
      form.Click(kOther);  // while the report is up: the form takes no more commands
    });
    int commands = 0;
    ui::SetCommandFault([&] {
      if (++commands == 2) f.raise();
    });
    form.Click(kApply);
    form.Click(kCancel);  // fails
    ui::SetCommandFault(nullptr);
    ui::SetUnexpectedErrorReport(nullptr);
    Events clicks;
    std::ranges::copy_if(form.events, std::back_inserter(clicks), [](const std::string& e) { return e.starts_with("click"); });
    EXPECT_EQ(clicks, (Events{"click 11"})) << "neither the failed command nor a click during the report ran";
    if (f.reported) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].first, window);
      EXPECT_EQ(reports[0].second, f.errorLine);
    } else {
      EXPECT_TRUE(reports.empty());
    }
    EXPECT_EQ(form.handle(), nullptr) << "the form closed";
    EXPECT_FALSE(IsWindow(window));
  }
}

struct KeyCase {
  const char* name;
  int focus;
  WPARAM key;
  Events clicked;
};

TEST_F(FormTest, EnterPressesOnlyTheFocusedButtonAndEscapeTheCancelOne) {
  form_.SetCancelButton(kCancel);
  const KeyCase cases[] = {
      {"Enter in a field", kField, VK_RETURN, {}},
      {"Enter in a list", kList, VK_RETURN, {}},
      {"Enter on a button", kApply, VK_RETURN, {"click 11"}},
      {"Enter on another button", kOther, VK_RETURN, {"click 13"}},
      {"Enter on the cancel button", kCancel, VK_RETURN, {"click 12"}},
      {"Escape on another button", kOther, VK_ESCAPE, {"click 12"}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetFocus(form_.Control(c.focus));
    form_.events.clear();  // the focus moves' own events
    // Taken either way: Enter that presses nothing is not left for the dialog manager to press a button with.
    EXPECT_TRUE(form_.PressButtonForKey(Key(c.key)));
    EXPECT_EQ(form_.events, c.clicked);
  }
  // Other keys, and keys of other windows, are not the form's.
  EXPECT_FALSE(form_.PressButtonForKey(Key(VK_TAB)));
  MSG elsewhere = Key(VK_RETURN);
  elsewhere.hwnd = GetDesktopWindow();
  EXPECT_FALSE(form_.PressButtonForKey(elsewhere));
}

}  // namespace
