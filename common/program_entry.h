// The edge of every program: whatever its start routine did not expect is reported here, once,
// so that no failure ends a program without a word.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

// The sentence that opens the report of a failure nobody expected.
#define TSL_UNEXPECTED_END_TEXT "Ocurrió un error inesperado y el programa terminará."
inline constexpr const char* kUnexpectedEndText = TSL_UNEXPECTED_END_TEXT;

// Runs a program's work. ProgramEnd ends it quietly (whoever threw it has said why). Any other
// exception, AppError or not, is shown with ReportUnexpectedEnd. One that leaves a window's
// command while the work runs is shown the same way, owned by that window, which then closes
// (ui/form.h); such a failure is a failed step (run_outcome.h). Never throws; returns 0, the exit
// code of a program run without arguments, as it always was.
int RunProgram(const std::function<void()>& work);

// The one error box of a failure nobody expected, titled with the product name:
// kUnexpectedEndText, a line break, then "Error # " + number + "; " + description. Owned by
// `owner`, or by the form shown when none is named; the run's step failed. Never throws.
void ReportUnexpectedEnd(HWND owner, const std::exception_ptr& error);
