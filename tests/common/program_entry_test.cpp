// The edge every program runs its work through: nothing ends a program without a word.
#include <windows.h>

#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

#include "base/app_error.h"
#include "common/program_entry.h"
#include "tests/support/scripted_message_boxes.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace {

// An exception of a type nobody in the suite knows.
struct ForeignFailure {};

TEST(ProgramEntry, EveryUnexpectedFailureEndsInOneErrorBox) {
  struct Case {
    const char* name;
    std::function<void()> work;
    const char* errorLine;  // null: no box
  } cases[] = {
      {"work done", [] {}, nullptr},
      {"program end", [] { throw ProgramEnd{}; }, nullptr},
      {"error of the suite", [] { throw AppError{53, "No se encontró el archivo"}; }, "Error # 53; No se encontró el archivo"},
      {"out of memory", [] { throw std::bad_alloc(); }, "Error # 7; Memoria insuficiente"},
      {"standard exception", [] { throw std::out_of_range("posición fuera de rango"); }, "Error # 5; posición fuera de rango"},
      {"foreign exception", [] { throw ForeignFailure{}; }, "Error # 5; Error desconocido"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew in each round, so a box from an earlier case cannot be counted for this one.
    ScriptedMessageBoxes boxes;
    // Starts at a value no case expects, so the 0 below has to come from RunProgram.
    int exitCode = -1;
    EXPECT_NO_THROW(exitCode = RunProgram(c.work));
    // The exit code stays 0 after a failure too; the box is the only sign of it.
    EXPECT_EQ(exitCode, 0);
    if (!c.errorLine) {
      EXPECT_TRUE(boxes.shown().empty());
      continue;
    }
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Ocurrió un error inesperado y el programa terminará.\r\n" +
                                                      std::string(c.errorLine)});
    EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
    EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  }
}

// A window with one button, made as the programs make theirs.
class OneButtonForm : public ui::Form {
 public:
  static constexpr int kButton = 11;
  OneButtonForm() {
    ui::WindowCreateArgs args;
    args.className = L"TslEntryTestForm";
    args.title = "Prueba";
    args.width = 300;
    args.height = 150;
    Create(args);
    // The button is a child of the window, so this has to follow Create, which gives handle() its
    // value.
    ui::CreateControl(handle(), {kButton, ui::ControlKind::Button, "Aplicar", 100, 100, 1200, 400}, nullptr);
  }
  // The click is posted, not sent: it waits in the thread's queue until the message loop runs, so
  // the failure arises inside the loop as it would with a real click. The parameters are those
  // Windows sends for a button, with the identifier and BN_CLICKED in one and the button's handle
  // in the other.
  void PostClick() {
    PostMessageW(handle(), WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(handle(), kButton)));
  }
};

TEST(ProgramEntry, AFailureInsideAWindowsCommandIsReportedOwnedByTheWindowAndEndsTheProgram) {
  ScriptedMessageBoxes boxes;
  // The fault is set for the whole process and is thrown while the posted click is being handled.
  ui::SetCommandFault([] { throw std::out_of_range("posición fuera de rango"); });
  HWND window = nullptr;
  bool closedByTheFailure = false;
  const int exitCode = RunProgram([&] {
    OneButtonForm form;
    form.Show();
    // Kept outside the lambda because the form is gone by the time the owner of the box is
    // compared.
    window = form.handle();
    form.PostClick();
    // Had the failure gone unnoticed, the window would still close, and no box would have come.
    PostMessageW(form.handle(), WM_CLOSE, 0, 0);
    ui::RunUntilClosed(form);
    // Reached only if RunUntilClosed returns normally. The exception must therefore have been
    // caught and reported inside the loop, with its box already shown, and not have travelled up
    // to RunProgram.
    closedByTheFailure = boxes.shown().size() == 1;
  });
  // Taken back before the checks, since an ASSERT that fails leaves the test at once and the fault
  // would stay set for later tests.
  ui::SetCommandFault(nullptr);
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Ocurrió un error inesperado y el programa terminará.\r\n"
                                                    "Error # 5; posición fuera de rango"});
  EXPECT_EQ(boxes.shown()[0].owner, window);
  EXPECT_EQ(boxes.shown()[0].title, "Tessaline");
  EXPECT_EQ(boxes.shown()[0].flags, static_cast<UINT>(MB_ICONERROR | MB_OK));
  EXPECT_TRUE(closedByTheFailure);
  EXPECT_FALSE(IsWindow(window));
}

}  // namespace
