#include "common/program_entry.h"

#include <windows.h>

#include <exception>

#include "base/app_error.h"
#include "base/text.h"
#include "common/product.h"
#include "ui/message_box.h"

namespace {

// kUnexpectedEndText and the product name as the system takes them.
constexpr const wchar_t* kUnexpectedEndTextWide = L"" TSL_UNEXPECTED_END_TEXT;
constexpr const wchar_t* kProductNameWide = L"" TSL_PRODUCT_NAME;

void ReportUnexpectedEnd(const AppError& error) {
  try {
    ui::ShowMessage(std::string(kUnexpectedEndText) + kLineBreak + error.Format(), kProductName, MB_ICONERROR | MB_OK);
  } catch (...) {
    // Not even the box could be shown (memory ran out): the sentence alone, from constant
    // texts that need no memory of ours.
    MessageBoxW(nullptr, kUnexpectedEndTextWide, kProductNameWide, MB_ICONERROR | MB_OK);
  }
}

}  // namespace

int RunProgram(const std::function<void()>& work) {
  try {
    work();
  } catch (const ProgramEnd&) {
  } catch (const AppError& error) {
    ReportUnexpectedEnd(error);
  } catch (const std::exception& error) {
    ReportUnexpectedEnd(UnexpectedError(error));
  } catch (...) {
    ReportUnexpectedEnd(UnknownError());
  }
  return 0;
}
