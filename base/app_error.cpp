#include "base/app_error.h"

#include <new>

std::string AppError::Format() const {
  return "Error # " + std::to_string(number) + "; " + description;
}

AppError UnexpectedError(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return {7, "Memoria insuficiente"};
  return {5, error.what()};
}

AppError UnknownError() { return {5, "Error desconocido"}; }

AppError ErrorOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AppError& known) {
    return known;
  } catch (const std::exception& standard) {
    return UnexpectedError(standard);
  } catch (...) {
  }
  return UnknownError();
}
