// The suite's one error type: a number and a description, as the programs have always
// reported errors ("Error # " + number + "; " + description).
#pragma once

#include <exception>
#include <string>

struct AppError {
  long number = 0;
  std::string description;

  // "Error # <number>; <description>"
  std::string Format() const;
};

// The runtime's own errors that the suite raises, with the numbers the programs always reported
// and their Spanish texts.
enum class RuntimeErrorKind : long {
  Overflow = 6,
  TypeMismatch = 13,
  ObjectNotSet = 91,
  ObjectUnloaded = 364,
  InvalidPropertyValue = 380,
  SubscriptOutOfRange = 381,
};
AppError RuntimeError(RuntimeErrorKind kind);

// An exception nobody expected, as the programs report it: out of memory is error 7, anything
// else error 5 with the exception's own text.
AppError UnexpectedError(const std::exception& error);
// An exception of no type the suite knows, not even a standard one: error 5.
AppError UnknownError();
// Any exception as the programs report it: an AppError as it is, a standard exception as
// UnexpectedError, anything else as UnknownError. ProgramEnd is no error; it gives UnknownError.
AppError ErrorOf(const std::exception_ptr& error);

// "The program ends at once": thrown from deep inside a routine, caught by the entry point.
struct ProgramEnd {};
