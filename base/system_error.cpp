/*
 * Turns a Windows error code into an AppError whose description is the system's own message, or a
 * Spanish sentence with the code when there is none.
 */
#include "base/system_error.h"

#include <windows.h>

#include "base/text.h"
#include "base/unique_handle.h"

AppError SystemError(unsigned long code) {
  std::string text = SystemMessageText(code);
  if (text.empty()) text = "Error del sistema " + std::to_string(code) + ".";
  return AppError{static_cast<long>(code), text};
}

std::string SystemMessageText(unsigned long code) {
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the function takes the pointer's address, hence the cast; no inserts are
  // passed, so placeholders stay as text.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const UniqueLocalMemory owned(buffer);
  std::wstring text = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return Narrow(text);
}
