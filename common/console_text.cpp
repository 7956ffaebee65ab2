/*
 * Puts one line on the standard error handle if the process has one, otherwise on the parent
 * process's console, attached just for that line. WriteTo chooses between wide characters and
 * UTF-8 bytes by what the handle turns out to be.
 */
#include "common/console_text.h"

#include <windows.h>

#include "base/text.h"
#include "base/unique_handle.h"
#include "common/path_text.h"
#include "common/system_folders.h"

namespace {

bool IsConsole(HANDLE handle) {
  // GetConsoleMode fails for files and pipes, which is what tells them apart from a console.
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != FALSE;
}

void WriteTo(HANDLE handle, const std::string& text) {
  if (IsConsole(handle)) {
    const std::wstring wide = Widen(text);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  // A file or a pipe: the programs' own text, UTF-8.
  DWORD written = 0;
  WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// "Tsl110_TI" of ...\Lib\Tsl110_TI.exe: a script running several programs learns which spoke.
std::string ProgramName() {
  const std::string file = FileNameOf(RunningProgramPath());
  // Without a dot rfind gives npos, and the whole name is kept.
  return file.substr(0, file.rfind('.'));
}

}  // namespace

void WriteToConsole(const std::string& text) {
  const std::string line = ProgramName() + ": " + text + kLineBreak;
  const HANDLE given = GetStdHandle(STD_ERROR_HANDLE);
  if (given != nullptr && given != INVALID_HANDLE_VALUE) return WriteTo(given, line);
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  // CONOUT$ names the console just attached; the standard handle read above was not usable.
  const UniqueHandle console(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr));
  if (console.valid()) WriteTo(console.get(), line);
  FreeConsole();
}
