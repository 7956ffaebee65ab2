// Stands in for the main program Tessa110.exe in tests and the demo: records that it was
// started (local time, current folder, command line) in "<its own path>.started" and exits.
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/unique_handle.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  SYSTEMTIME t;
  GetLocalTime(&t);

  wchar_t line[3 * MAX_PATH];
  swprintf(line, sizeof line / sizeof line[0], L"%04u-%02u-%02u %02u:%02u:%02u\t%ls\t%ls\r\n", t.wYear, t.wMonth,
           t.wDay, t.wHour, t.wMinute, t.wSecond, folder, commandLine ? commandLine : L"");
  std::wstring record = std::wstring(self) + L".started";
  const UniqueHandle file(CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return 1;
  int size = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size - 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), size, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  return 0;
}
