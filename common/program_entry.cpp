#include "common/program_entry.h"

#include <windows.h>

#include <exception>

#include "base/app_error.h"
#include "common/product.h"
#include "common/run_outcome.h"
#include "common/unattended_run.h"
#include "ui/form.h"
#include "ui/message_box.h"

namespace {

// kUnexpectedEndText and the product name as the system takes them.
constexpr const wchar_t* kUnexpectedEndTextWide = L"" TSL_UNEXPECTED_END_TEXT;
constexpr const wchar_t* kProductNameWide = L"" TSL_PRODUCT_NAME;

}  // namespace

void ReportUnexpectedEnd(HWND owner, const std::exception_ptr& error) {
  NoteOutcome(RunOutcome::StepFailed);
  try {
    ui::ShowError(kUnexpectedEndText, ErrorOf(error), kProductName, owner);
  } catch (...) {
    // Not even the box could be shown (memory ran out): the sentence alone, from constant
    // texts that need no memory of ours. Unattended, no box at all.
    if (!RunsUnattended()) MessageBoxW(owner, kUnexpectedEndTextWide, kProductNameWide, MB_ICONERROR | MB_OK);
  }
}

int RunProgram(const std::function<void()>& work) {
  // A failure inside a window's command is reported there, owned by the window, which closes.
  ui::SetUnexpectedErrorReport(ReportUnexpectedEnd);
  try {
    work();
  } catch (const ProgramEnd&) {
  } catch (...) {
    ReportUnexpectedEnd(nullptr, std::current_exception());
  }
  ui::SetUnexpectedErrorReport(nullptr);
  return 0;
}
