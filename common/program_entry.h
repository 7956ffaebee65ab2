// The edge of every program: whatever its start routine did not expect is reported here, once,
// so that no failure ends a program without a word.
#pragma once

#include <functional>

// The sentence that opens the report of a failure nobody expected.
#define TSL_UNEXPECTED_END_TEXT "Ocurrió un error inesperado y el programa terminará."
inline constexpr const char* kUnexpectedEndText = TSL_UNEXPECTED_END_TEXT;

// Runs a program's work. ProgramEnd ends it quietly (whoever threw it has said why). Any other
// exception, AppError or not, is shown in one error box titled with the product name:
// kUnexpectedEndText, a line break, then "Error # " + number + "; " + description. Never throws;
// returns the process's exit code.
int RunProgram(const std::function<void()>& work);
