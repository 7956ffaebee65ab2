/* A library an attacker might drop beside a program (the tests copy it there as tslplant.dll).
   When a process loads it, it appends the process's file name, in UTF-8, to
   "<its own path>.loaded", and does nothing else. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t record[MAX_PATH + 8], program[MAX_PATH];
  DWORD length = GetModuleFileNameW(self, record, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return TRUE;
  lstrcatW(record, L".loaded");
  GetModuleFileNameW(NULL, program, MAX_PATH);
  lstrcatW(program, L"\r\n");
  HANDLE file = CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return TRUE;
  char line[3 * MAX_PATH];
  int size = WideCharToMultiByte(CP_UTF8, 0, program, -1, line, sizeof line, NULL, NULL);
  DWORD written = 0;
  if (size > 1) WriteFile(file, line, (DWORD)(size - 1), &written, NULL);
  CloseHandle(file);
  return TRUE;
}
