/*
 * Joins an error's number and description into a single text.
 */
#include "common/app_error.h"

std::string AppError::Format() const {
  return "Error # " + std::to_string(number) + "; " + description;
}
