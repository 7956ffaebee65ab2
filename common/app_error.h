// The suite's one error type: a number and a description, as the programs have always
// reported errors ("Error # " + number + "; " + description).
#pragma once

#include <string>

struct AppError {
  long number = 0;
  std::string description;

  // "Error # <number>; <description>"
  std::string Format() const;
};

// "The program ends at once": thrown from deep inside a routine, caught by the entry point.
struct ProgramEnd {};
