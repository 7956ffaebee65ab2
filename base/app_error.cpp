/*
 * Builds the AppError values the programs report, from a known runtime error kind or from a caught
 * exception. ErrorOf sorts an exception by rethrowing it, passing standard ones to UnexpectedError
 * and leaving the rest to UnknownError.
 */
#include "base/app_error.h"

#include <new>

std::string AppError::Format() const {
  return "Error # " + std::to_string(number) + "; " + description;
}

AppError RuntimeError(RuntimeErrorKind kind) {
  const char* text = "";
  switch (kind) {
    case RuntimeErrorKind::Overflow: text = "Desbordamiento"; break;
    case RuntimeErrorKind::TypeMismatch: text = "No coinciden los tipos"; break;
    case RuntimeErrorKind::ObjectNotSet: text = "Variable de objeto o bloque With no establecido"; break;
    case RuntimeErrorKind::ObjectUnloaded: text = "Se descargó el objeto"; break;
    case RuntimeErrorKind::InvalidPropertyValue: text = "El valor de la propiedad no es válido"; break;
    case RuntimeErrorKind::SubscriptOutOfRange: text = "Subíndice fuera del intervalo"; break;
  }
  // The enumerator's value is the error number, so Overflow gives number 6.
  return {static_cast<long>(kind), text};
}

AppError UnexpectedError(const std::exception& error) {
  // The check is on the dynamic type, so classes derived from bad_alloc give 7 too.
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
